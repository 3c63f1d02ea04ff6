/*
 * Wraps an http::Server whose handler, answer, logs each request and replies with a SOAP envelope
 * built from the address table. Tests fill the table with add, point the client at url(), and read
 * the log back with received() or empty it with clear(). The table and the log share mutex_, while
 * the delay and failure switches are atomics read without it. The server is started in the
 * constructor, so the service answers as soon as it exists.
 */
#pragma once
// A postal-code web service for the tests: a real HTTP endpoint that answers ConsultaCep from a
// table of addresses by CEP (eight digits), records every request it received, and can be made
// slow or failing. An unknown CEP is answered with an empty CepStructArray.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <pugixml.hpp>
#include <string>
#include <thread>
#include <vector>

#include "http/server.h"

namespace varonte::commercial::testing {

struct FakeAddress {
  std::string cod_munic, cep, endereco, uf, nome_munic, bairro;
};

struct ReceivedRequest {
  std::string soap_action;
  std::string content_type;
  std::string body;
  std::string cep;  // the "cep" parameter of the envelope
};

class FakePostalCodeService {
 public:
  // server_ is declared last, and members are initialized in declaration order, so the mutex,
  // table and switches that answer uses already exist when start runs.
  FakePostalCodeService() : server_([this](const http::Request& request) { return answer(request); }) {
    server_.start(0, "127.0.0.1");
  }

  std::string url() const {
    // The port is read back from the server, since start was given 0 rather than a fixed port.
    return "http://127.0.0.1:" + std::to_string(server_.port()) + "/WS/ConsultaCepWS.dll/soap/ISDMCep";
  }

  // The key is matched exactly against the text of the envelope's cep element, with no
  // normalizing, so "29055131" and "29055-131" are separate entries; the address's own cep field
  // is what the reply carries and may differ from the key.
  void add(const std::string& asked_cep, FakeAddress address) {
    std::lock_guard lock(mutex_);
    addresses_[asked_cep] = std::move(address);
  }
  // Atomics, so a test may change these while a request is being answered without taking mutex_; a
  // zero delay skips the sleep.
  void set_delay(std::chrono::milliseconds delay) { delay_ms_ = delay.count(); }
  void set_failing(bool failing) { failing_ = failing; }

  // Returns a copy, so the caller can inspect it while the handler keeps appending.
  std::vector<ReceivedRequest> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    received_.clear();
  }

 private:
  // For example, element("uf", "ES") gives <uf xsi:type="xsd:string">ES</uf>.
  static std::string element(const std::string& name, const std::string& value) {
    return "<" + name + " xsi:type=\"xsd:string\">" + value + "</" + name + ">";
  }

  http::Response answer(const http::Request& request) {
    // A missing header is recorded as an empty string.
    ReceivedRequest received{request.header("SOAPAction") ? *request.header("SOAPAction") : "",
                             request.header("Content-Type") ? *request.header("Content-Type") : "", request.body, ""};
    pugi::xml_document document;
    // The first cep element anywhere in the body is taken; an unparseable body or one without it
    // leaves cep empty, which then matches only an entry added under the empty key.
    if (document.load_string(request.body.c_str()))
      received.cep = document.select_node("//cep").node().text().as_string();
    std::vector<FakeAddress> found;
    {
      std::lock_guard lock(mutex_);
      // Logged before the failure check, so requests answered with a fault are recorded too.
      received_.push_back(received);
      if (auto it = addresses_.find(received.cep); it != addresses_.end()) found.push_back(it->second);
    }
    // The sleep happens after the lock is released, so received(), add and clear are not held up
    // by a slow reply.
    if (const long delay = delay_ms_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    const std::string open =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>";
    const std::string close = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    http::Response response;
    response.content_type = "text/xml";
    // Failing wins over a found address: the reply is a fault whatever the table holds.
    if (failing_) {
      response.status = 500;
      response.body = open +
                      "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Token inválido</faultstring>"
                      "</SOAP-ENV:Fault>" + close;
      return response;
    }
    std::string items;
    for (const FakeAddress& a : found)
      items += "<item xsi:type=\"NS2:CepStruct\">" + element("cod_munic", a.cod_munic) + element("cep", a.cep) +
               element("endereco", a.endereco) + element("uf", a.uf) + element("nome_munic", a.nome_munic) +
               element("bairro", a.bairro) + "</item>";
    // The arrayType count is found.size(), either 0 or 1 because the map lookup yields at most one
    // address; an unknown CEP gives CepStruct[0] with no items.
    response.body = open +
            "<NS1:ConsultaCepResponse xmlns:NS1=\"urn:U_SDM-ISDMCep\" "
            "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
            "<return xsi:type=\"SOAP-ENC:Array\" xmlns:NS2=\"urn:ActionWebService\" SOAP-ENC:arrayType=\"NS2:CepStruct[" +
            std::to_string(found.size()) + "]\">" + items + "</return></NS1:ConsultaCepResponse>" + close;
    return response;
  }

  mutable std::mutex mutex_;
  std::map<std::string, FakeAddress> addresses_;
  std::vector<ReceivedRequest> received_;
  std::atomic<long> delay_ms_{0};
  std::atomic<bool> failing_{false};
  http::Server server_;
};

}  // namespace varonte::commercial::testing
