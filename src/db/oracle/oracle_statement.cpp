/*
 * Runs one SQL or PL/SQL text on a pooled session. The constructor prepares the text through the
 * session's statement cache and lists its named placeholders. execute() binds every placeholder,
 * runs the statement, commits on success outside a transaction and retries once after certain
 * cursor-invalidation errors. For a query it describes the columns and defines fetch buffers of
 * batch_rows_ rows each. next() then walks those rows and fetches more when they run out, and
 * value() decodes a column of the current row. The connection's TransactionState is read and
 * updated across executes.
 */
#include "db/oracle/oracle_statement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "common/blocking_wait.h"
#include "db/names.h"
#include "db/oracle/oracle_formats.h"
#include "db/sql_text.h"

namespace varonte::db::oracle {
namespace {

// Buffer width used when the client describes a text column's length as zero.
constexpr std::size_t kLongestVarchar = 32767;
constexpr std::size_t kLongestPlsqlText = 32767;  // bytes of a text bound into PL/SQL
// A string longer than the limit for its statement kind is bound as a temporary CLOB, but only in
// PL/SQL, INSERT or UPDATE.
constexpr std::size_t kLongestSqlText = 4000;     // bytes of a text bound into SQL

// Uses Oracle's own code, so callers see the same code the server gives for an overflowing bind.
[[noreturn]] void numeric_overflow() { throw DatabaseError("ORA-01426: numeric overflow", 1426); }

// SQLT_VNU layout: a length byte followed by the NUMBER bytes, 22 bytes in all. "12.5" becomes {3,
// 0xC1, 13, 51, 0, ...}. std::invalid_argument from a malformed text passes through unchanged.
void put_number(const std::string& text, std::vector<std::uint8_t>& data) {
  data.assign(kNumberSize + 1, 0);
  try {
    data[0] = static_cast<std::uint8_t>(number_bytes(text, data.data() + 1));
  } catch (const std::out_of_range&) {
    numeric_overflow();  // as Oracle answers a bind no NUMBER holds
  }
}

// The layer's kind of a described column, as the sandbox reports the same Oracle type.
ColumnInfo column_of(std::string name, ub2 type, ub2 char_size, sb2 precision, sb1 scale) {
  ColumnInfo info;
  info.name = std::move(name);
  switch (type) {
    case SQLT_NUM:
      // A scale of -127 with a precision marks FLOAT. A NUMBER declared without precision reports
      // precision 0 and scale -127, and becomes a Decimal of precision 0 and scale 0.
      if (scale == -127 && precision > 0) {
        info.type = ColumnType::Float;  // FLOAT(binary precision)
      } else {
        info.type = ColumnType::Decimal;
        info.precision = precision;
        info.scale = scale == -127 ? 0 : scale;
      }
      break;
    case SQLT_IBFLOAT: case SQLT_IBDOUBLE: case SQLT_BFLOAT: case SQLT_BDOUBLE:
      info.type = ColumnType::Float;
      break;
    case SQLT_CHR: case SQLT_AFC:
      info.type = ColumnType::String;
      info.size = char_size;
      break;
    case SQLT_DAT: case SQLT_TIMESTAMP: case SQLT_TIMESTAMP_TZ: case SQLT_TIMESTAMP_LTZ:
      info.type = ColumnType::DateTime;
      break;
    case SQLT_CLOB: case SQLT_LNG:
      info.type = ColumnType::Memo;
      break;
    case SQLT_BLOB: case SQLT_BIN: case SQLT_LBI:
      info.type = ColumnType::Blob;
      break;
    default:  // ROWID and the like, read as text
      info.type = ColumnType::String;
      info.size = char_size;
      break;
  }
  return info;
}

}  // namespace

OracleStatement::OracleStatement(OciSession& session, std::string_view sql, const OracleSettings& settings,
                                 TransactionState& transaction)
    : session_(session), settings_(settings), transaction_(transaction), sql_(sql) {
  // Preparing first means a text the server refuses throws before any placeholder is collected.
  prepare();
  for (auto& name : parameter_names(sql)) {
    // Each placeholder starts without a value (given false), so bind_all throws ORA-01008 until
    // bind() names it.
    BindBuffer bound;
    bound.name = std::move(name);
    binds_.push_back(std::move(bound));
  }
}

// LOBs go first, because they need the session and statement while still alive. OCI_DEFAULT hands
// the statement back to the session's cache for reuse.
OracleStatement::~OracleStatement() {
  free_lobs();
  release(OCI_DEFAULT);
}

void OracleStatement::prepare() {
  const OciApi& oci = session_.api();
  session_.check(oci.StmtPrepare2(session_.service(), &statement_, session_.error(),
                                  reinterpret_cast<const OraText*>(sql_.data()), static_cast<ub4>(sql_.size()),
                                  nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT));
  session_.check(oci.AttrGet(statement_, OCI_HTYPE_STMT, &statement_type_, nullptr, OCI_ATTR_STMT_TYPE,
                             session_.error()));
  query_ = statement_type_ == OCI_STMT_SELECT;
}

void OracleStatement::release(ub4 mode) {
  // OCI_DEFAULT keeps the cursor in the session cache, while OCI_STRLS_CACHE_DELETE drops it so
  // that the next prepare parses the text again.
  if (statement_) session_.api().StmtRelease(statement_, session_.error(), nullptr, 0, mode);
  statement_ = nullptr;
}

void OracleStatement::bind(std::string_view name, const Value& value) {
  // A placeholder that appears in the binds_ list more than once receives the value in every
  // matching entry.
  for (auto& bound : binds_)
    if (same_name(bound.name, name)) {
      bound.value = value;
      bound.given = true;
    }
  // A name the text does not use is not bound, as the layer also passes binds a text may skip.
}

void OracleStatement::bind_all() {
  const OciApi& oci = session_.api();
  // With a 5000-byte string, an INSERT binds a CLOB. A SELECT binds SQLT_LNG, and a PL/SQL block
  // also binds SQLT_LNG because 5000 stays under its 32767-byte limit.
  const bool plsql = statement_type_ == OCI_STMT_BEGIN || statement_type_ == OCI_STMT_DECLARE;
  const bool column_values = statement_type_ == OCI_STMT_INSERT || statement_type_ == OCI_STMT_UPDATE;
  const std::size_t longest_text = plsql ? kLongestPlsqlText : kLongestSqlText;
  for (auto& bound : binds_) {
    // A cached statement keeps the binds of its last execute: every placeholder is bound anew.
    if (!bound.given) throw DatabaseError("ORA-01008: not all variables bound", 1008);
    if (const auto* text = std::get_if<std::string>(&bound.value);
        text && text->size() > longest_text && (plsql || column_values)) {
      bind_lob(bound, *text);
      continue;
    }
    ub2 type = SQLT_CHR;
    // Buffers are reused from the previous execute, so the indicator and data are reset before the
    // new value is written.
    bound.indicator = 0;
    bound.data.clear();
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            bound.indicator = -1;
            // One byte keeps the data pointer valid for the bind even though the indicator says
            // null.
            bound.data.assign(1, 0);
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            type = SQLT_VNU;
            put_number(std::to_string(v), bound.data);
          } else if constexpr (std::is_same_v<T, double>) {
            type = SQLT_VNU;
            // NaN and infinity have no NUMBER, so they fail like an overflowing value.
            if (!std::isfinite(v)) numeric_overflow();
            put_number(Decimal::from_double(v).text(), bound.data);
          } else if constexpr (std::is_same_v<T, Decimal>) {
            type = SQLT_VNU;
            put_number(v.text(), bound.data);
          } else if constexpr (std::is_same_v<T, std::string>) {
            // Longer than the place takes (a WHERE clause...): Oracle refuses it with ORA-01461.
            type = v.size() > kLongestSqlText ? SQLT_LNG : SQLT_CHR;
            bound.data.assign(v.begin(), v.end());
          } else if constexpr (std::is_same_v<T, DateTime>) {
            type = SQLT_DAT;
            bound.data.assign(7, 0);
            date_bytes({v.year, v.month, v.day, v.hour, v.minute, v.second}, bound.data.data());
          } else if constexpr (std::is_same_v<T, Blob>) {
            // Binary values longer than 2000 bytes are bound as long raw.
            type = v.size() > 2000 ? SQLT_LBI : SQLT_BIN;
            bound.data = v;
          }
        },
        bound.value);
    // Only an empty text or blob reaches this point; a null already holds one byte.
    if (bound.data.empty()) {  // an empty text or blob is Oracle's null
      bound.indicator = -1;
      bound.data.push_back(0);
    }
    bound.length = static_cast<ub4>(bound.data.size());
    const std::string placeholder = ":" + bound.name;
    OCIBind* handle = nullptr;
    // OCI keeps the addresses of data, indicator and length until the execute, so binds_ must not
    // change size between bind_all and StmtExecute.
    session_.check(oci.BindByName2(statement_, &handle, session_.error(),
                                   reinterpret_cast<const OraText*>(placeholder.data()),
                                   static_cast<sb4>(placeholder.size()), bound.data.data(),
                                   static_cast<std::int64_t>(bound.data.size()), type, &bound.indicator,
                                   &bound.length, nullptr, 0, nullptr, OCI_DEFAULT));
  }
}

void OracleStatement::bind_lob(BindBuffer& bound, const std::string& text) {
  const OciApi& oci = session_.api();
  OCIError* error = session_.error();
  // The locator is a descriptor owned by the bind buffer and freed again by free_lobs.
  if (oci.DescriptorAlloc(session_.env(), reinterpret_cast<void**>(&bound.lob), OCI_DTYPE_LOB, 0, nullptr) !=
      OCI_SUCCESS)
    throw DatabaseError("Oracle client: cannot allocate a LOB locator");
  {
    const BlockingWait round_trip;
    // The temporary CLOB has session duration, and free_lobs frees it once run finishes. The whole
    // text is written in one piece, with its amount given in bytes.
    session_.check(oci.LobCreateTemporary(session_.service(), error, bound.lob, 0, SQLCS_IMPLICIT, OCI_TEMP_CLOB, 0,
                                          OCI_DURATION_SESSION));
    ub8 bytes = text.size(), characters = 0;
    session_.check(oci.LobWrite2(session_.service(), error, bound.lob, &bytes, &characters, 1,
                                 const_cast<char*>(text.data()), text.size(), OCI_ONE_PIECE, nullptr, nullptr, 0,
                                 SQLCS_IMPLICIT));
  }
  bound.indicator = 0;
  const std::string placeholder = ":" + bound.name;
  OCIBind* handle = nullptr;
  // The address of the locator is bound, not the text, with SQLT_CLOB as the type.
  session_.check(oci.BindByName2(statement_, &handle, error, reinterpret_cast<const OraText*>(placeholder.data()),
                                 static_cast<sb4>(placeholder.size()), &bound.lob, sizeof bound.lob, SQLT_CLOB,
                                 &bound.indicator, nullptr, nullptr, 0, nullptr, OCI_DEFAULT));
}

void OracleStatement::free_lobs() {
  const OciApi& oci = session_.api();
  for (auto& bound : binds_) {
    if (!bound.lob) continue;
    // On a broken session the server round trip is skipped, but the local descriptor is still
    // freed. The locator is set to null afterwards, so repeated calls do nothing.
    if (!session_.broken()) {
      const BlockingWait round_trip;
      oci.LobFreeTemporary(session_.service(), session_.error(), bound.lob);
    }
    oci.DescriptorFree(bound.lob, OCI_DTYPE_LOB);
    bound.lob = nullptr;
  }
}

void OracleStatement::execute() {
  try {
    run();
  } catch (const DatabaseError& e) {
    // A cached cursor of a recompiled package or a changed table: parsed anew and run once more,
    // only when nothing of the transaction would be lost with the package state.
    const bool invalidated = e.code() == 4068 || e.code() == 4061 || e.code() == 1007 || e.code() == 932;
    // The retry happens at most once and only for these four codes, on a live session, and when no
    // statement has already run in the open transaction. The cursor is deleted from the cache so
    // the new prepare parses the text again. An error from the retry propagates as is.
    if (!invalidated || session_.broken() || (transaction_.open && transaction_.written)) throw;
    release(OCI_STRLS_CACHE_DELETE);
    prepare();
    run();
  }
}

void OracleStatement::run() {
  const OciApi& oci = session_.api();
  // Results of a previous execute are cleared so that next() and value() cannot show old rows.
  columns_.clear();
  buffers_.clear();
  fetched_ = position_ = 0;
  exhausted_ = false;
  rows_affected_ = 0;
  struct LobsFreed {
    OracleStatement& statement;
    ~LobsFreed() { statement.free_lobs(); }
  } lobs_freed{*this};
  bind_all();
  // A query never commits on success: a SELECT ... FOR UPDATE would lose its locks before its
  // rows are fetched.
  const ub4 mode = transaction_.open || query_ ? OCI_DEFAULT : OCI_COMMIT_ON_SUCCESS;
  if (query_) {
    // Sets how many rows the client fetches ahead with the execute round trip.
    ub4 prefetch = settings_.fetch_rows;
    session_.check(oci.AttrSet(statement_, OCI_HTYPE_STMT, &prefetch, sizeof prefetch, OCI_ATTR_PREFETCH_ROWS,
                               session_.error()));
  }
  {
    const BlockingWait round_trip;
    // A query runs with 0 iterations, leaving its rows for fetch_more; any other statement runs
    // once.
    session_.check(oci.StmtExecute(session_.service(), statement_, session_.error(), query_ ? 0 : 1, 0, nullptr,
                                   nullptr, mode));
  }
  // Any successful execute inside an open transaction marks it written, a query included. From
  // then on, execute no longer retries after an invalidation error.
  if (transaction_.open) transaction_.written = true;
  if (query_) {
    describe_and_define();
    return;
  }
  ub4 count = 0;
  session_.check(oci.AttrGet(statement_, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, session_.error()));
  rows_affected_ = count;
}

void OracleStatement::describe_and_define() {
  const OciApi& oci = session_.api();
  OCIError* error = session_.error();
  ub4 count = 0;
  // The column count is read only after the execute, from the executed statement.
  session_.check(oci.AttrGet(statement_, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, error));
  bool long_values = false;
  for (ub4 position = 1; position <= count; ++position) {
    void* param = nullptr;
    session_.check(oci.ParamGet(statement_, OCI_HTYPE_STMT, error, &param, position));
    ub2 type = 0, data_size = 0, char_size = 0;
    sb2 precision = 0;
    sb1 scale = 0;
    OraText* name = nullptr;
    ub4 name_length = 0;
    sword status = oci.AttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, error);
    if (status == OCI_SUCCESS) status = oci.AttrGet(param, OCI_DTYPE_PARAM, &name, &name_length, OCI_ATTR_NAME, error);
    if (status == OCI_SUCCESS) status = oci.AttrGet(param, OCI_DTYPE_PARAM, &data_size, nullptr, OCI_ATTR_DATA_SIZE, error);
    if (status == OCI_SUCCESS) status = oci.AttrGet(param, OCI_DTYPE_PARAM, &char_size, nullptr, OCI_ATTR_CHAR_SIZE, error);
    if (status == OCI_SUCCESS) status = oci.AttrGet(param, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION, error);
    if (status == OCI_SUCCESS) status = oci.AttrGet(param, OCI_DTYPE_PARAM, &scale, nullptr, OCI_ATTR_SCALE, error);
    // The name is copied before the parameter descriptor is freed. The descriptor is freed before
    // status is checked, so a failed attribute read does not leak it.
    std::string column_name = name ? std::string(reinterpret_cast<const char*>(name), name_length) : std::string();
    oci.DescriptorFree(param, OCI_DTYPE_PARAM);
    session_.check(status);
    ColumnInfo info = column_of(std::move(column_name), type, char_size, precision, scale);

    Column buffer;
    switch (info.type) {
      // 22 bytes: the SQLT_VNU length byte plus up to 21 NUMBER bytes.
      case ColumnType::Decimal: buffer.fetch_type = SQLT_VNU; buffer.width = kNumberSize + 1; break;
      case ColumnType::Float:
        // A FLOAT declared as NUMBER is still fetched as NUMBER bytes and turned into a double in
        // value(); binary float types arrive as 8-byte doubles.
        buffer.fetch_type = type == SQLT_NUM ? SQLT_VNU : SQLT_BDOUBLE;
        buffer.width = type == SQLT_NUM ? kNumberSize + 1 : sizeof(double);
        break;
      case ColumnType::DateTime: buffer.fetch_type = SQLT_DAT; buffer.width = 7; break;
      case ColumnType::Memo:
        buffer.fetch_type = SQLT_LNG;
        buffer.width = settings_.lob_buffer_size;
        long_values = true;
        break;
      case ColumnType::Blob:
        buffer.fetch_type = SQLT_LBI;
        // RAW columns are sized by their described length, at least 1 byte. BLOB and LONG RAW
        // columns take LobBufferSize bytes and force one-row batches.
        buffer.width = type == SQLT_BIN ? std::max<std::size_t>(data_size, 1) : settings_.lob_buffer_size;
        long_values = long_values || type != SQLT_BIN;
        break;
      default:  // text: up to 4 bytes a character in UTF-8
        buffer.fetch_type = SQLT_CHR;
        // A VARCHAR2(10 CHAR) column reports char_size 10 and gets 40 bytes.
        buffer.width = std::max<std::size_t>(std::size_t{char_size} * 4, std::size_t{data_size} * 4);
        if (buffer.width == 0) buffer.width = kLongestVarchar;  // length not described
        break;
    }
    columns_.push_back(std::move(info));
    buffers_.push_back(std::move(buffer));
  }
  // The column buffers hold width times batch_rows_ bytes: 3 NUMBER columns with FetchRows=100
  // take 2200 bytes each. A single CLOB column of 1 MiB keeps the batch at one row.
  batch_rows_ = long_values ? 1 : settings_.fetch_rows;  // long values are read one row at a time
  for (std::size_t c = 0; c < buffers_.size(); ++c) {
    Column& buffer = buffers_[c];
    // Data is allocated only after all columns are described. OCI keeps these addresses for every
    // later fetch, so the vectors must not be reallocated while rows are fetched.
    buffer.data.assign(buffer.width * batch_rows_, 0);
    buffer.indicators.assign(batch_rows_, 0);
    buffer.lengths.assign(batch_rows_, 0);
    buffer.codes.assign(batch_rows_, 0);
    OCIDefine* define = nullptr;
    session_.check(oci.DefineByPos2(statement_, &define, error, static_cast<ub4>(c + 1), buffer.data.data(),
                                    static_cast<std::int64_t>(buffer.width), buffer.fetch_type,
                                    buffer.indicators.data(), buffer.lengths.data(), buffer.codes.data(), OCI_DEFAULT));
  }
}

bool OracleStatement::fetch_more() {
  if (exhausted_) return false;
  const OciApi& oci = session_.api();
  sword status = [&] {
    const BlockingWait round_trip;
    return oci.StmtFetch2(statement_, session_.error(), batch_rows_, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
  }();
  // OCI_NO_DATA is allowed here; it only means the rows ran out.
  session_.check(status, true);
  ub4 rows = 0;
  session_.check(oci.AttrGet(statement_, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROWS_FETCHED, session_.error()));
  // A short batch ends the result without another round trip. With a batch of 100, a fetch of 37
  // rows returns true, and the next call returns false without calling the client.
  if (status == OCI_NO_DATA || rows < batch_rows_) exhausted_ = true;
  for (std::size_t c = 0; c < buffers_.size(); ++c)
    for (ub4 row = 0; row < rows; ++row)
      if (buffers_[c].indicators[row] > 0 || buffers_[c].indicators[row] == -2)
        throw DatabaseError("ORA-01406: fetched column value was truncated (column " + columns_[c].name +
                            "; raise [Oracle] LobBufferSize)", 1406);
  fetched_ = rows;
  position_ = 0;
  return rows > 0;
}

bool OracleStatement::next() {
  if (!query_) return false;
  // position_ counts rows of the current batch from 1: it is 0 before the first row and fetched_ +
  // 1 after the last, so value() refuses both.
  if (position_ < fetched_) {
    ++position_;
    return true;
  }
  if (!fetch_more()) {
    position_ = fetched_ + 1;
    return false;
  }
  position_ = 1;
  return true;
}

Value OracleStatement::value(std::size_t column) const {
  if (position_ == 0 || position_ > fetched_ || column >= columns_.size())
    throw DatabaseError("ORA-01002: fetch out of sequence", 1002);
  const Column& buffer = buffers_[column];
  const ub4 row = position_ - 1;
  if (buffer.indicators[row] == -1) return std::monostate{};
  const std::uint8_t* data = buffer.data.data() + buffer.width * row;
  const ub4 length = buffer.lengths[row];
  switch (buffer.fetch_type) {
    case SQLT_VNU: {
      // data[0] is the NUMBER length written by the SQLT_VNU fetch.
      std::string text = number_text(data + 1, data[0]);
      if (columns_[column].type == ColumnType::Float) return std::stod(text);
      Decimal number = Decimal::parse(text);
      // Texts of up to 18 characters always fit in an int64, a '-' included: "123" gives an
      // integer, while "12.5" and any 19-digit value stay Decimal.
      if (number.is_integral() && text.size() <= 18) return number.to_int();
      return number;
    }
    case SQLT_BDOUBLE: {
      double d = 0;
      std::memcpy(&d, data, sizeof d);
      return d;
    }
    case SQLT_DAT: {
      DateParts d = date_parts(data);
      // DATE has no fraction of a second, so that field is 0.
      return DateTime{d.year, d.month, d.day, d.hour, d.minute, d.second, 0};
    }
    // The fetched length, not the buffer width, limits both the blob and the text that follows.
    case SQLT_LBI: return Blob(data, data + length);
    default: return std::string(reinterpret_cast<const char*>(data), length);
  }
}

}  // namespace varonte::db::oracle
