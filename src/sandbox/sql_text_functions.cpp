// Oracle's text functions (SUBSTR, INSTR, LPAD, TRIM, REPLACE, INITCAP, TRANSLATE, REGEXP_...)
// as SQLite functions.
#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include "sandbox/sql_arguments.h"
#include "sandbox/utf8_text.h"

namespace varonte::sandbox::sql {
namespace {

// ---- texts -----------------------------------------------------------------------------------

void concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Each argument is written through session_text and the pieces are joined in order. Unlike the
  // other functions here, there is no NULL check, and the result is always set through
  // result_text.
  std::string out;
  for (int i = 0; i < argc; ++i) out += session_text(ctx, argv[i]);
  result_text(ctx, out);
}

// Shared by LPAD and RPAD. Any NULL argument or a wanted length below 1 gives NULL. A fractional
// length is truncated, so 5.9 pads to 5. The filler is one blank when only two arguments are
// given.
void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  double wanted = number_of(argv[1]);
  if (wanted < 1) return sqlite3_result_null(ctx);
  std::string filler = argc > 2 ? text_of(argv[2]) : " ";
  result_text(ctx, utf8_pad(text_of(argv[0]), static_cast<std::size_t>(wanted), filler, left));
}
void lpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, true); }
void rpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { pad(ctx, argc, argv, false); }

// Positions count characters, not bytes. Position 0 acts as 1, and a negative position counts from
// the end: SUBSTR('abcdef', -2) starts at index 6 - 2 = 4 and gives 'ef'. A length below 1 or a
// start outside the text gives NULL; a length past the end stops at the end.
void substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  std::u32string s = utf8_decode(text_of(argv[0]));
  long long position = static_cast<long long>(number_of(argv[1]));
  long long length = argc > 2 ? static_cast<long long>(number_of(argv[2])) : static_cast<long long>(s.size());
  long long size = static_cast<long long>(s.size());
  if (length < 1) return sqlite3_result_null(ctx);
  long long start = position > 0 ? position - 1 : position == 0 ? 0 : size + position;
  if (start < 0 || start >= size) return sqlite3_result_null(ctx);
  result_text(ctx, utf8_encode(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length))));
}

// The forward search starts at position - 1, and each further occurrence is sought from one
// character after the previous match, so matches may overlap: INSTR('aaa', 'aa', 1, 2) finds index
// 0, then index 1, and returns 2. Position 0 or an occurrence below 1 gives 0.
void instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  std::u32string s = utf8_decode(text_of(argv[0])), sub = utf8_decode(text_of(argv[1]));
  long long position = argc > 2 ? static_cast<long long>(number_of(argv[2])) : 1;
  long long occurrence = argc > 3 ? static_cast<long long>(number_of(argv[3])) : 1;
  if (position == 0 || occurrence < 1) return sqlite3_result_int64(ctx, 0);
  long long size = static_cast<long long>(s.size()), found = -1;
  if (position > 0) {
    std::size_t from = static_cast<std::size_t>(position - 1);
    for (long long n = 0; n < occurrence; ++n) {
      auto at = s.find(sub, from);
      if (at == std::u32string::npos) return sqlite3_result_int64(ctx, 0);
      found = static_cast<long long>(at);
      from = at + 1;
    }
  } else {
    // A negative position searches backwards from index size + position: INSTR('abcabc', 'b', -1)
    // starts at 5, rfind finds 4, and the result is 5. Each further occurrence starts one
    // character before the previous match.
    long long from = size + position;
    for (long long n = 0; n < occurrence; ++n) {
      if (from < 0) return sqlite3_result_int64(ctx, 0);
      auto at = s.rfind(sub, static_cast<std::size_t>(from));
      if (at == std::u32string::npos) return sqlite3_result_int64(ctx, 0);
      found = static_cast<long long>(at);
      from = found - 1;
    }
  }
  sqlite3_result_int64(ctx, found + 1);
}

void upper(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  result_text(ctx, utf8_upper(text_of(argv[0])));
}

void lower(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  result_text(ctx, utf8_lower(text_of(argv[0])));
}

// Strips characters of set from the chosen ends, byte by byte. With left set, an all-set text
// gives an empty string. With only right set, find_last_not_of returns npos, and npos - 0 + 1
// wraps to 0, which also gives an empty string.
std::string trimmed(const std::string& text, const std::string& set, bool left, bool right) {
  std::size_t begin = left ? text.find_first_not_of(set) : 0;
  if (begin == std::string::npos) return {};
  std::size_t end = right ? text.find_last_not_of(set) : text.size() - 1;
  return text.substr(begin, end - begin + 1);
}

void trim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  // Without a second argument only blanks are trimmed.
  result_text(ctx, trimmed(text_of(argv[0]), argc > 1 ? text_of(argv[1]) : " ", true, true));
}
void ltrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  result_text(ctx, trimmed(text_of(argv[0]), argc > 1 ? text_of(argv[1]) : " ", true, false));
}
void rtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  result_text(ctx, trimmed(text_of(argv[0]), argc > 1 ? text_of(argv[1]) : " ", false, true));
}

// ORA_TRIM('L' | 'T' | 'B', character, source): TRIM(LEADING | TRAILING | BOTH character FROM source).
void trim_character(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[1]) || is_null(argv[2])) return sqlite3_result_null(ctx);
  std::string character = text_of(argv[1]);
  // The trim character is counted in decoded characters, so one multibyte character such as 'é'
  // passes.
  if (utf8_decode(character).size() != 1) throw std::runtime_error("ORA-30001: trim set should have only one character");
  // Only 'T' skips the left side and only 'L' skips the right, so any other mode text trims both
  // ends.
  std::string mode = raw_text(argv[0]);
  result_text(ctx, trimmed(text_of(argv[2]), character, mode != "T", mode != "L"));
}

// ASCII(text): the first character's bytes in the database character set (AL32UTF8) as a number.
void ascii(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  std::string text = text_of(argv[0]);
  if (text.empty()) return sqlite3_result_null(ctx);
  // The lead byte and each following continuation byte (10xxxxxx) are folded in base 256: 'é' is
  // C3 A9 in UTF-8, giving 0xC3 * 256 + 0xA9 = 50089.
  std::int64_t code = static_cast<unsigned char>(text[0]);
  for (std::size_t i = 1; i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; ++i)
    code = code * 256 + static_cast<unsigned char>(text[i]);
  sqlite3_result_int64(ctx, code);
}

// ORA_CAST_TEXT(value, length): CAST(value AS VARCHAR2(length)), Oracle's text of the value
// (numbers and dates as the session writes them), ORA-25137 when it is longer.
void cast_text(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  std::string text = session_text(ctx, argv[0]);
  // The limit counts characters: 'abcdef' cast to length 5 has 6 > 5 and raises ORA-25137, while a
  // two-byte character counts once.
  if (static_cast<std::int64_t>(utf8_decode(text).size()) > sqlite3_value_int64(argv[1]))
    throw std::runtime_error("ORA-25137: Data value out of range");
  result_text(ctx, text);
}

void replace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // A NULL text gives NULL, and a NULL search string returns the text unchanged. Without a third
  // argument every match is removed. Each search resumes after the end of the previous match, so
  // matches never overlap.
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  std::string text = text_of(argv[0]);
  if (is_null(argv[1])) return result_text(ctx, text);
  std::string search = text_of(argv[1]), with = argc > 2 ? text_of(argv[2]) : "";
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(search, from)) != std::string::npos; from = at + search.size())
    out += text.substr(from, at - from) + with;
  result_text(ctx, out + text.substr(from));
}

void chr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  // The number is truncated to a code point and written as UTF-8, so CHR(65) gives 'A'.
  result_text(ctx, utf8_encode(std::u32string(1, static_cast<char32_t>(number_of(argv[0])))));
}

// A letter or digit of the texts the ERP holds (ASCII and the Latin-1 letters).
bool alphanumeric(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Words (runs of letters and digits) start upper case, the rest is lower case.
void initcap(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  // Both case mappings are decoded so that index k means the same character in each. If a mapping
  // changes the character count, the lengths differ and the text is returned as it was.
  std::u32string lower = utf8_decode(utf8_lower(text_of(argv[0])));
  std::u32string upper = utf8_decode(utf8_upper(text_of(argv[0])));
  if (lower.size() != upper.size()) return result_text(ctx, text_of(argv[0]));
  // starting is true at the beginning and after any non-alphanumeric character, so o'NEIL x2
  // becomes O'Neil X2: the apostrophe and the blank each start a new word.
  bool starting = true;
  for (std::size_t k = 0; k < lower.size(); ++k) {
    if (starting && alphanumeric(lower[k])) lower[k] = upper[k];
    starting = !alphanumeric(lower[k]);
  }
  result_text(ctx, utf8_encode(lower));
}

// Each character of `from` becomes the one at the same place in `to`, or goes when `to` is shorter.
void translate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (any_null(argc, argv)) return sqlite3_result_null(ctx);
  std::u32string text = utf8_decode(text_of(argv[0])), from = utf8_decode(text_of(argv[1])),
                 to = utf8_decode(text_of(argv[2])), out;
  // from.find takes the first place of a character, so a character repeated in from uses its first
  // mapping. TRANSLATE('a-b', '-a', '_') maps '-' to '_', drops 'a' because index 1 is past the
  // end of to, and keeps 'b', giving '_b'.
  for (char32_t c : text) {
    std::size_t at = from.find(c);
    if (at == std::u32string::npos) out += c;
    else if (at < to.size()) out += to[at];
  }
  result_text(ctx, utf8_encode(out));
}

// ---- regular expressions ---------------------------------------------------------------------

std::wstring wide(const std::string& text) {
  // Each decoded code point becomes one wide character, so regex positions and lengths count
  // characters, like the 1-based positions of the SQL functions.
  std::u32string decoded = utf8_decode(text);
  return std::wstring(decoded.begin(), decoded.end());
}

std::string narrow(const std::wstring& text) { return utf8_encode(std::u32string(text.begin(), text.end())); }

// The compiled pattern of argument `pattern` with the match options of argument `options` (i: case
// insensitive, c: case sensitive), kept by SQLite while the pattern argument stays the same.
const std::wregex& pattern_of(sqlite3_context* ctx, int argc, sqlite3_value** argv, int pattern, int options) {
  // Option letters apply in order, so the last of i and c wins ('ic' is case sensitive). n, m and
  // x are accepted and ignored, and any other letter raises ORA-01760.
  auto flags = std::regex_constants::ECMAScript;
  if (options < argc && !is_null(argv[options]))
    for (char c : raw_text(argv[options])) {
      if (c == 'i') flags |= std::regex_constants::icase;
      else if (c == 'c') flags &= ~std::regex_constants::icase;
      else if (c != 'n' && c != 'm' && c != 'x') throw std::runtime_error("ORA-01760: illegal argument for function");
    }
  auto* cached = static_cast<std::wregex*>(sqlite3_get_auxdata(ctx, pattern));
  // A cached pattern is reused only if it was compiled with the same flags, so a changed option
  // argument compiles again.
  if (cached && cached->flags() == flags) return *cached;
  std::unique_ptr<std::wregex> compiled;
  try {
    compiled = std::make_unique<std::wregex>(wide(raw_text(argv[pattern])), flags);
  } catch (const std::regex_error&) {
    throw std::runtime_error("ORA-12726: unmatched bracket in regular expression");
  }
  // SQLite may drop the auxiliary data at once when the pattern argument varies. Then get_auxdata
  // below returns null and the per-thread copy in varying is returned instead, which stays valid
  // until the next compile on this thread.
  static thread_local std::unique_ptr<std::wregex> varying;  // a pattern that changes from row to row
  varying = std::make_unique<std::wregex>(*compiled);
  sqlite3_set_auxdata(ctx, pattern, compiled.release(), [](void* p) { delete static_cast<std::wregex*>(p); });
  auto* kept = static_cast<std::wregex*>(sqlite3_get_auxdata(ctx, pattern));
  return kept ? *kept : *varying;
}

void arguments_between(int argc, int least, int most) {
  if (argc < least || argc > most) throw std::runtime_error("ORA-00909: invalid number of arguments");
}

// An absent or NULL optional argument takes the fallback; a given number is truncated toward zero.
long long argument_or(int argc, sqlite3_value** argv, int index, long long fallback) {
  return index < argc && !is_null(argv[index]) ? static_cast<long long>(number_of(argv[index])) : fallback;
}

// The occurrence-th match at or after 1-based position, or no match.
std::optional<std::wsmatch> nth_match(const std::wstring& text, const std::wregex& re, long long position, long long occurrence) {
  if (position < 1) throw std::runtime_error("ORA-01428: argument '" + std::to_string(position) + "' is out of range");
  if (occurrence < 1) throw std::runtime_error("ORA-01428: argument '" + std::to_string(occurrence) + "' is out of range");
  // A start one past the end is still searched, where an empty-matching pattern can match; any
  // start further out has no match.
  if (static_cast<std::size_t>(position - 1) > text.size()) return std::nullopt;
  auto it = std::wsregex_iterator(text.begin() + (position - 1), text.end(), re);
  // Matches do not overlap, because the iterator resumes after each one.
  for (long long n = 1; it != std::wsregex_iterator(); ++it, ++n)
    if (n == occurrence) return *it;
  return std::nullopt;
}

// Registered for two and three arguments; the optional third is the option text.
void regexp_like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (is_null(argv[0]) || is_null(argv[1])) return sqlite3_result_null(ctx);
  sqlite3_result_int(ctx, std::regex_search(wide(text_of(argv[0])), pattern_of(ctx, argc, argv, 1, 2)) ? 1 : 0);
}

// REGEXP_SUBSTR(source, pattern [, position [, occurrence [, options [, subexpression]]]])
void regexp_substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  arguments_between(argc, 2, 6);
  if (is_null(argv[0]) || is_null(argv[1])) return sqlite3_result_null(ctx);
  std::wstring text = wide(text_of(argv[0]));
  auto match = nth_match(text, pattern_of(ctx, argc, argv, 1, 4), argument_or(argc, argv, 2, 1), argument_or(argc, argv, 3, 1));
  // Position and occurrence default to 1, and the subexpression defaults to 0, the whole match. A
  // group number beyond the pattern's groups gives NULL.
  long long group = argument_or(argc, argv, 5, 0);
  if (!match || group < 0 || static_cast<std::size_t>(group) >= match->size()) return sqlite3_result_null(ctx);
  result_text(ctx, narrow((*match)[static_cast<std::size_t>(group)].str()));
}

// REGEXP_INSTR(source, pattern [, position [, occurrence [, return_option [, options]]]])
void regexp_instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  arguments_between(argc, 2, 6);
  if (is_null(argv[0]) || is_null(argv[1])) return sqlite3_result_null(ctx);
  std::wstring text = wide(text_of(argv[0]));
  long long position = argument_or(argc, argv, 2, 1);
  auto match = nth_match(text, pattern_of(ctx, argc, argv, 1, 5), position, argument_or(argc, argv, 3, 1));
  if (!match) return sqlite3_result_int64(ctx, 0);
  // Match positions are relative to where the search began, so position is added: in 'abcabc' with
  // pattern 'b' from position 3 the match is at offset 2, giving 5. A nonzero return_option adds
  // the match length, pointing just after it at 6.
  long long at = position + match->position(0) + (argument_or(argc, argv, 4, 0) ? match->length(0) : 0);
  sqlite3_result_int64(ctx, at);
}

// REGEXP_REPLACE(source, pattern [, replacement [, position [, occurrence [, options]]]]);
// occurrence 0 replaces every match; \1..\9 in the replacement are the subexpressions.
void regexp_replace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  arguments_between(argc, 2, 6);
  if (is_null(argv[0])) return sqlite3_result_null(ctx);
  // A NULL pattern returns the source unchanged rather than NULL.
  if (is_null(argv[1])) return sqlite3_result_value(ctx, argv[0]);
  std::wstring text = wide(text_of(argv[0]));
  std::wstring with = argc > 2 && !is_null(argv[2]) ? wide(text_of(argv[2])) : L"", format;
  // Oracle's \1..\9 become ECMAScript's $1..$9, and a literal $ is doubled so the format keeps it:
  // \1-$ becomes $1-$$. A backslash not followed by a digit is copied as it is.
  for (std::size_t k = 0; k < with.size(); ++k) {
    if (with[k] == L'\\' && k + 1 < with.size() && with[k + 1] >= L'0' && with[k + 1] <= L'9') format += L'$', format += with[++k];
    else if (with[k] == L'$') format += L"$$";
    else format += with[k];
  }
  const std::wregex& re = pattern_of(ctx, argc, argv, 1, 5);
  long long position = argument_or(argc, argv, 3, 1), occurrence = argument_or(argc, argv, 4, 0);
  if (position < 1 || occurrence < 0) throw std::runtime_error("ORA-01428: argument is out of range");
  // Text before the start position is copied untouched, and a start beyond the end is clamped so
  // nothing is replaced.
  std::size_t from = std::min(text.size(), static_cast<std::size_t>(position - 1));
  std::wstring out = text.substr(0, from);
  long long n = 0;
  auto last = text.cbegin() + static_cast<std::ptrdiff_t>(from);
  // last marks the end of the text already copied. With occurrence 0 every match is replaced;
  // otherwise earlier matches are skipped and the loop stops after replacing the chosen one.
  for (auto it = std::wsregex_iterator(last, text.cend(), re); it != std::wsregex_iterator(); ++it) {
    ++n;
    if (occurrence != 0 && n != occurrence) continue;
    out.append(last, (*it)[0].first);
    out += it->format(format);
    last = (*it)[0].second;
    if (occurrence != 0) break;
  }
  out.append(last, text.cend());
  result_text(ctx, narrow(out));
}

void regexp_count(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  arguments_between(argc, 2, 4);
  if (is_null(argv[0]) || is_null(argv[1])) return sqlite3_result_null(ctx);
  std::wstring text = wide(text_of(argv[0]));
  long long position = argument_or(argc, argv, 2, 1);
  if (position < 1) throw std::runtime_error("ORA-01428: argument is out of range");
  // Counts non-overlapping matches from the clamped start.
  std::size_t from = std::min(text.size(), static_cast<std::size_t>(position - 1));
  const std::wregex& re = pattern_of(ctx, argc, argv, 1, 3);
  sqlite3_result_int64(ctx, std::distance(std::wsregex_iterator(text.cbegin() + static_cast<std::ptrdiff_t>(from), text.cend(), re),
                                          std::wsregex_iterator()));
}

// A name appears once for each fixed argument count it accepts. -1 lets SQLite pass any count,
// which the REGEXP_ functions check themselves with arguments_between, while CONCAT and ORA_CONCAT
// take any number.
constexpr Definition kFunctions[] = {
    {"INITCAP", 1, guarded<initcap>, true},
    {"TRANSLATE", 3, guarded<translate>, true},
    {"REGEXP_LIKE", 2, guarded<regexp_like>, true},
    {"REGEXP_LIKE", 3, guarded<regexp_like>, true},
    {"REGEXP_SUBSTR", -1, guarded<regexp_substr>, true},
    {"REGEXP_INSTR", -1, guarded<regexp_instr>, true},
    {"REGEXP_REPLACE", -1, guarded<regexp_replace>, true},
    {"REGEXP_COUNT", -1, guarded<regexp_count>, true},
    {"CONCAT", -1, guarded<concat>, true},
    {"ORA_CONCAT", -1, guarded<concat>, true},
    {"LPAD", 2, guarded<lpad>, true},
    {"LPAD", 3, guarded<lpad>, true},
    {"RPAD", 2, guarded<rpad>, true},
    {"RPAD", 3, guarded<rpad>, true},
    {"SUBSTR", 2, guarded<substr>, true},
    {"SUBSTR", 3, guarded<substr>, true},
    {"INSTR", 2, guarded<instr>, true},
    {"INSTR", 3, guarded<instr>, true},
    {"INSTR", 4, guarded<instr>, true},
    {"UPPER", 1, guarded<upper>, true},
    {"LOWER", 1, guarded<lower>, true},
    {"TRIM", 1, guarded<trim>, true},
    {"ORA_TRIM", 3, guarded<trim_character>, true},
    {"ASCII", 1, guarded<ascii>, true},
    {"ORA_CAST_TEXT", 2, guarded<cast_text>, false},
    {"LTRIM", 1, guarded<ltrim>, true},
    {"LTRIM", 2, guarded<ltrim>, true},
    {"RTRIM", 1, guarded<rtrim>, true},
    {"RTRIM", 2, guarded<rtrim>, true},
    {"REPLACE", 2, guarded<replace>, true},
    {"REPLACE", 3, guarded<replace>, true},
    {"CHR", 1, guarded<chr>, true},
};

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const Definition> text_functions() { return kFunctions; }

}  // namespace varonte::sandbox::sql
