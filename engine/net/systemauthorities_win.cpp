#include "systemauthorities.h"

void SystemAuthorities::use(CURL *easy)
{
    // Windows keeps its authorities in the certificate store, not in a file libcurl could name.
    curl_easy_setopt(easy, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
}
