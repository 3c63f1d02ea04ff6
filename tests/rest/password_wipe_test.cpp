// A session's password must not stay readable in the process's memory once the session ends: the
// whole writable memory of this process (heap, stacks, the sanitizer's quarantine of freed
// blocks) is searched for the password after a log-in and after CloseSession. The test itself
// keeps the password only masked, and sends it Base64- or percent-encoded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/secret_text.h"
#include "rest/base64.h"
#include "rest_test_server.h"

namespace varonte::rest::testing {
namespace {

constexpr char kMask = 0x55;

// A fresh password of 40 letters, kept XOR-masked so that this test holds no copy in clear.
std::string masked_password() {
  std::random_device random;
  std::string masked;
  for (int i = 0; i < 40; ++i) masked.push_back(static_cast<char>(('a' + random() % 26) ^ kMask));
  return masked;
}

// How many times the password lies in the process's writable memory.
std::size_t copies_in_memory(const std::string& masked) {
  const int memory = ::open("/proc/self/mem", O_RDONLY);
  if (memory < 0) throw std::runtime_error("cannot read /proc/self/mem");
  constexpr std::size_t kChunk = 1 << 20;
  std::vector<char> buffer(kChunk);
  const auto own_begin = reinterpret_cast<std::uintptr_t>(buffer.data());
  const auto own_end = own_begin + buffer.size();
  const char first = static_cast<char>(masked[0] ^ kMask);
  std::size_t copies = 0;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    unsigned long begin = 0, end = 0;
    char permissions[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &begin, &end, permissions) != 3) continue;
    // Writable memory only; regions of terabytes are the sanitizer's shadow.
    if (permissions[0] != 'r' || permissions[1] != 'w' || end - begin > (1ul << 32)) continue;
    for (unsigned long at = begin; at < end; at += kChunk - masked.size()) {
      const std::size_t wanted = std::min<unsigned long>(kChunk, end - at);
      const ssize_t got = ::pread(memory, buffer.data(), wanted, static_cast<off_t>(at));
      if (got <= 0) break;
      // What the buffer itself held when it was read is no copy.
      for (std::uintptr_t own = std::max<std::uintptr_t>(own_begin, at);
           own < std::min<std::uintptr_t>(own_end, at + static_cast<std::size_t>(got)); ++own)
        buffer[own - at] = 0;
      for (std::size_t i = 0; i + masked.size() <= static_cast<std::size_t>(got); ++i) {
        if (buffer[i] != first) continue;
        std::size_t j = 1;
        while (j < masked.size() && buffer[i + j] == static_cast<char>(masked[j] ^ kMask)) ++j;
        if (j == masked.size()) ++copies;
      }
      if (static_cast<std::size_t>(got) < wanted || at + got >= end) break;
    }
  }
  ::close(memory);
  return copies;
}

std::string basic_authorization(const std::string& user, const std::string& masked) {
  std::string clear = user + ":";
  clear.reserve(clear.size() + masked.size());
  for (char c : masked) clear.push_back(static_cast<char>(c ^ kMask));
  std::string header = "Basic " + base64_encode(clear);
  wipe_secret(clear);
  return header;
}

std::string percent_encoded(const std::string& masked) {
  std::string encoded;
  char hex[4];
  for (char c : masked) {
    std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c ^ kMask));
    encoded += hex;
  }
  return encoded;
}

TEST(PasswordWipe, NoCopyOfASessionsPasswordOutlivesCloseSession) {
  RestTestServer server;
  server.start([](ServiceRegistry& registry) { register_services(registry); });
  const std::string masked = masked_password();
  const std::string in_url = masked_password();

  auto opened = varonte::testing::http({.url = server.url("/datasnap/rest/TVaronte/SetEmpresa/1"),
                                        .headers = {{"Authorization", basic_authorization("ana", masked)}}});
  const std::string session = session_of(opened);
  ASSERT_FALSE(session.empty()) << opened.status << " " << opened.body;
  EXPECT_GE(copies_in_memory(masked), 1u) << "the open session holds the password: the search must find it";

  // A log-in method's password comes in the request's path.
  const std::string login = "/datasnap/rest/TVaronte/LoginVaronteDesktop/ana/" + percent_encoded(in_url) + "/BANCO_TESTE";
  auto desktop = server.get(login, {{"Pragma", "dssession=" + session}});
  EXPECT_EQ(desktop.status, 500) << "no database is configured, so the log-in itself fails: " << desktop.body;
  EXPECT_EQ(copies_in_memory(masked), 0u) << "the password replaced in the session";
  EXPECT_GE(copies_in_memory(in_url), 1u);

  auto closed = server.get("/datasnap/rest/CloseSession/", {{"Pragma", "dssession=" + session}});
  EXPECT_EQ(closed.status, 200);
  EXPECT_EQ(copies_in_memory(in_url), 0u);
  EXPECT_EQ(copies_in_memory(masked), 0u);
}

}  // namespace
}  // namespace varonte::rest::testing
