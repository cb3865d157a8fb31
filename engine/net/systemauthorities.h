#pragma once

#include <curl/curl.h>

// Lets a handle check TLS peers against the authorities the system trusts, which each platform
// keeps in its own place.
namespace SystemAuthorities {

void use(CURL *easy);

} // namespace SystemAuthorities
