#pragma once
// The part of the Oracle Call Interface this driver calls, declared from Oracle's published OCI
// reference: opaque handle types, the scalar types, the handle, attribute, mode and data type
// numbers, and the entry points as function pointer types. The client library is loaded at run
// time (oci_library.h), so no Oracle file is needed to build.
#include <cstdint>

namespace varonte::db::oracle {

using sword = int;
using ub1 = std::uint8_t;
using sb1 = std::int8_t;
using ub2 = std::uint16_t;
using sb2 = std::int16_t;
using ub4 = std::uint32_t;
using sb4 = std::int32_t;
using ub8 = std::uint64_t;
using OraText = unsigned char;

struct OCIEnv;
struct OCIError;
struct OCISvcCtx;
struct OCIServer;
struct OCISession;
struct OCIStmt;
struct OCIBind;
struct OCIDefine;
struct OCIParam;
struct OCILobLocator;
struct OCIDateTime;

// Return codes.
constexpr sword OCI_SUCCESS = 0;
constexpr sword OCI_SUCCESS_WITH_INFO = 1;
constexpr sword OCI_NO_DATA = 100;
constexpr sword OCI_ERROR = -1;
constexpr sword OCI_INVALID_HANDLE = -2;

// Modes.
constexpr ub4 OCI_DEFAULT = 0x0;
constexpr ub4 OCI_THREADED = 0x1;
constexpr ub4 OCI_CRED_RDBMS = 1;
constexpr ub4 OCI_STMT_CACHE = 0x40;
constexpr ub4 OCI_NTV_SYNTAX = 1;
constexpr ub4 OCI_COMMIT_ON_SUCCESS = 0x20;
constexpr ub2 OCI_FETCH_NEXT = 0x02;
constexpr ub4 OCI_STRLS_CACHE_DELETE = 0x0010;  // release: drop the statement from the cache
constexpr ub1 OCI_ONE_PIECE = 0;
constexpr ub1 OCI_TEMP_CLOB = 2;
constexpr ub2 OCI_DURATION_SESSION = 10;
constexpr ub1 SQLCS_IMPLICIT = 1;
constexpr ub4 OCI_SERVER_NOT_CONNECTED = 0;
constexpr ub4 OCI_SERVER_NORMAL = 1;

// Handle and descriptor types.
constexpr ub4 OCI_HTYPE_ENV = 1;
constexpr ub4 OCI_HTYPE_ERROR = 2;
constexpr ub4 OCI_HTYPE_SVCCTX = 3;
constexpr ub4 OCI_HTYPE_STMT = 4;
constexpr ub4 OCI_HTYPE_SERVER = 8;
constexpr ub4 OCI_HTYPE_SESSION = 9;
constexpr ub4 OCI_DTYPE_LOB = 50;
constexpr ub4 OCI_DTYPE_PARAM = 53;
constexpr ub4 OCI_DTYPE_TIMESTAMP = 68;

// Attributes.
constexpr ub4 OCI_ATTR_DATA_SIZE = 1;    // ub2, of a select-list item
constexpr ub4 OCI_ATTR_DATA_TYPE = 2;    // ub2
constexpr ub4 OCI_ATTR_NAME = 4;         // OraText*, length in the size argument
constexpr ub4 OCI_ATTR_PRECISION = 5;    // sb2 for a select-list item of an executed statement
constexpr ub4 OCI_ATTR_SCALE = 6;        // sb1
constexpr ub4 OCI_ATTR_IS_NULL = 7;      // ub1
constexpr ub4 OCI_ATTR_SERVER = 6;       // of the service context
constexpr ub4 OCI_ATTR_SESSION = 7;      // of the service context
constexpr ub4 OCI_ATTR_ROW_COUNT = 9;    // ub4, rows processed so far
constexpr ub4 OCI_ATTR_PREFETCH_ROWS = 11;
constexpr ub4 OCI_ATTR_PARAM_COUNT = 18;  // ub4, select-list items
constexpr ub4 OCI_ATTR_USERNAME = 22;
constexpr ub4 OCI_ATTR_PASSWORD = 23;
constexpr ub4 OCI_ATTR_STMT_TYPE = 24;   // ub2
constexpr ub4 OCI_ATTR_SERVER_STATUS = 143;  // ub4 of the server handle, checked without a round trip
constexpr ub4 OCI_ATTR_STMTCACHESIZE = 176;
constexpr ub4 OCI_ATTR_ROWS_FETCHED = 197;  // ub4, rows of the last fetch call
constexpr ub4 OCI_ATTR_CHAR_SIZE = 286;     // ub2, characters of a character column
constexpr ub4 OCI_ATTR_TRANSACTION_IN_PROGRESS = 484;  // boolean of the session handle
constexpr ub4 OCI_ATTR_CALL_TIMEOUT = 531;  // ub4 milliseconds, each round trip of the service context

constexpr ub2 OCI_STMT_SELECT = 1;
constexpr ub2 OCI_STMT_UPDATE = 2;
constexpr ub2 OCI_STMT_INSERT = 4;
constexpr ub2 OCI_STMT_BEGIN = 8;
constexpr ub2 OCI_STMT_DECLARE = 9;

// Data types (internal codes of described columns and external codes of binds and defines).
constexpr ub2 SQLT_CHR = 1;     // VARCHAR2
constexpr ub2 SQLT_NUM = 2;     // NUMBER, 21-byte internal format
constexpr ub2 SQLT_INT = 3;
constexpr ub2 SQLT_FLT = 4;
constexpr ub2 SQLT_LNG = 8;     // LONG
constexpr ub2 SQLT_VNU = 6;     // NUMBER with a leading length byte
constexpr ub2 SQLT_DAT = 12;    // DATE, 7-byte internal format
constexpr ub2 SQLT_BFLOAT = 21;
constexpr ub2 SQLT_BDOUBLE = 22;
constexpr ub2 SQLT_BIN = 23;    // RAW
constexpr ub2 SQLT_LBI = 24;    // LONG RAW
constexpr ub2 SQLT_AFC = 96;    // CHAR
constexpr ub2 SQLT_IBFLOAT = 100;
constexpr ub2 SQLT_IBDOUBLE = 101;
constexpr ub2 SQLT_CLOB = 112;
constexpr ub2 SQLT_BLOB = 113;
constexpr ub2 SQLT_TIMESTAMP = 187;
constexpr ub2 SQLT_TIMESTAMP_TZ = 188;
constexpr ub2 SQLT_TIMESTAMP_LTZ = 232;

constexpr ub2 AL32UTF8 = 873;  // character set id of UTF-8

// Entry points.
using OCIEnvNlsCreate_t = sword (*)(OCIEnv** envp, ub4 mode, void* ctxp, void* (*malocfp)(void*, size_t),
                                    void* (*ralocfp)(void*, void*, size_t), void (*mfreefp)(void*, void*),
                                    size_t xtramem_sz, void** usrmempp, ub2 charset, ub2 ncharset);
using OCIHandleAlloc_t = sword (*)(const void* parenth, void** hndlpp, ub4 type, size_t xtramem_sz, void** usrmempp);
using OCIHandleFree_t = sword (*)(void* hndlp, ub4 type);
using OCIDescriptorAlloc_t = sword (*)(const void* parenth, void** descpp, ub4 type, size_t xtramem_sz,
                                       void** usrmempp);
using OCIDescriptorFree_t = sword (*)(void* descp, ub4 type);
using OCIAttrSet_t = sword (*)(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype,
                               OCIError* errhp);
using OCIAttrGet_t = sword (*)(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype,
                               OCIError* errhp);
using OCIServerAttach_t = sword (*)(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len,
                                    ub4 mode);
using OCIServerDetach_t = sword (*)(OCIServer* srvhp, OCIError* errhp, ub4 mode);
using OCISessionBegin_t = sword (*)(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4 mode);
using OCISessionEnd_t = sword (*)(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 mode);
using OCIStmtPrepare2_t = sword (*)(OCISvcCtx* svchp, OCIStmt** stmthp, OCIError* errhp, const OraText* stmttext,
                                    ub4 stmt_len, const OraText* key, ub4 keylen, ub4 language, ub4 mode);
using OCIStmtRelease_t = sword (*)(OCIStmt* stmthp, OCIError* errhp, const OraText* key, ub4 keylen, ub4 mode);
using OCIBindByName2_t = sword (*)(OCIStmt* stmtp, OCIBind** bindp, OCIError* errhp, const OraText* placeholder,
                                   sb4 placeh_len, void* valuep, std::int64_t value_sz, ub2 dty, void* indp,
                                   ub4* alenp, ub2* rcodep, ub4 maxarr_len, ub4* curelep, ub4 mode);
using OCIDefineByPos2_t = sword (*)(OCIStmt* stmtp, OCIDefine** defnp, OCIError* errhp, ub4 position, void* valuep,
                                    std::int64_t value_sz, ub2 dty, void* indp, ub4* rlenp, ub2* rcodep, ub4 mode);
using OCIStmtExecute_t = sword (*)(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                                   const void* snap_in, void* snap_out, ub4 mode);
using OCIStmtFetch2_t = sword (*)(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, sb4 fetchOffset,
                                  ub4 mode);
using OCIParamGet_t = sword (*)(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos);
using OCITransCommit_t = sword (*)(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
using OCITransRollback_t = sword (*)(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
using OCILobCreateTemporary_t = sword (*)(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub2 csid,
                                          ub1 csfrm, ub1 lobtype, int cache, ub2 duration);
using OCILobWrite2_t = sword (*)(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub8* byte_amtp,
                                 ub8* char_amtp, ub8 offset, void* bufp, ub8 buflen, ub1 piece, void* ctxp,
                                 void* cbfp, ub2 csid, ub1 csfrm);
using OCILobFreeTemporary_t = sword (*)(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp);
using OCIDateTimeGetDate_t = sword (*)(void* hndl, OCIError* err, const OCIDateTime* date, sb2* yr, ub1* mnth,
                                       ub1* dy);
using OCIDateTimeGetTime_t = sword (*)(void* hndl, OCIError* err, OCIDateTime* datetime, ub1* hr, ub1* mm, ub1* ss,
                                       ub4* fsec);
using OCIClientVersion_t = void (*)(sword* major, sword* minor, sword* update, sword* patch, sword* port_update);
using OCIErrorGet_t = sword (*)(void* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp,
                                ub4 bufsiz, ub4 type);

// The entry points of one loaded client library.
struct OciApi {
  OCIEnvNlsCreate_t EnvNlsCreate = nullptr;
  OCIHandleAlloc_t HandleAlloc = nullptr;
  OCIHandleFree_t HandleFree = nullptr;
  OCIDescriptorAlloc_t DescriptorAlloc = nullptr;
  OCIDescriptorFree_t DescriptorFree = nullptr;
  OCIAttrSet_t AttrSet = nullptr;
  OCIAttrGet_t AttrGet = nullptr;
  OCIServerAttach_t ServerAttach = nullptr;
  OCIServerDetach_t ServerDetach = nullptr;
  OCISessionBegin_t SessionBegin = nullptr;
  OCISessionEnd_t SessionEnd = nullptr;
  OCIStmtPrepare2_t StmtPrepare2 = nullptr;
  OCIStmtRelease_t StmtRelease = nullptr;
  OCIBindByName2_t BindByName2 = nullptr;
  OCIDefineByPos2_t DefineByPos2 = nullptr;
  OCIStmtExecute_t StmtExecute = nullptr;
  OCIStmtFetch2_t StmtFetch2 = nullptr;
  OCIParamGet_t ParamGet = nullptr;
  OCITransCommit_t TransCommit = nullptr;
  OCITransRollback_t TransRollback = nullptr;
  OCIErrorGet_t ErrorGet = nullptr;
  OCILobCreateTemporary_t LobCreateTemporary = nullptr;
  OCILobWrite2_t LobWrite2 = nullptr;
  OCILobFreeTemporary_t LobFreeTemporary = nullptr;
  OCIDateTimeGetDate_t DateTimeGetDate = nullptr;
  OCIDateTimeGetTime_t DateTimeGetTime = nullptr;
  OCIClientVersion_t ClientVersion = nullptr;
};

}  // namespace varonte::db::oracle
