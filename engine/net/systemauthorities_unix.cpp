#include "systemauthorities.h"

void SystemAuthorities::use(CURL *)
{
    // libcurl was built with the system's bundle and folder as its defaults.
}
