#pragma once
// The outgoing request that forwards a print job to a print server.
#include <string>

namespace varonte::rest {

struct PrintServerTimeouts {
  long connect_seconds = 5;
  long total_seconds = 30;  // a silent print server cannot hold a worker longer than this
};

// POSTs json_text to http://host:port/datasnap/rest/TPrintServer/DoPrint. Throws
// std::runtime_error with the client's error text when the request cannot be sent, or with the
// answer's status line when the print server answers with a status outside 2xx.
void post_print_job(const std::string& host, const std::string& port, const std::string& json_text,
                    PrintServerTimeouts timeouts = {});

}  // namespace varonte::rest
