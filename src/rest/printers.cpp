#include "rest/printers.h"

#ifdef VARONTE_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace varonte::rest {

std::vector<std::string> installed_printers() {
  std::vector<std::string> names;
#ifdef VARONTE_HAVE_CUPS
  cups_dest_t* destinations = nullptr;
  int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
  for (int i = 0; i < count; ++i) {
    if (destinations[i].instance) continue;  // instances are option sets of a printer, not devices
    names.emplace_back(destinations[i].name);
  }
  cupsFreeDests(count, destinations);
#endif
  return names;
}

}  // namespace varonte::rest
