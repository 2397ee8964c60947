#pragma once
// The ADO enumerations and result codes that the database code passes around.
#include "platform/win/WinTypes.h"

namespace ado {

enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum { adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockTypeEnum { adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
enum SearchDirectionEnum { adSearchForward = 1, adSearchBackward = -1 };
enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };
enum BookmarkEnum { adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2 };
enum CommandTypeEnum { adCmdUnspecified = -1, adCmdText = 1, adCmdTable = 2 };
enum ExecuteOptionEnum { adOptionUnspecified = -1, adExecuteNoRecords = 128 };
enum ConnectOptionEnum { adConnectUnspecified = -1 };

enum DataTypeEnum {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adVariant = 12,
    adDecimal = 14,
    adTinyInt = 16,
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adNumeric = 131,
    adDBTimeStamp = 135,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// Result codes of the errors the layer raises.
constexpr HRESULT DB_E_ERRORSINCOMMAND = static_cast<HRESULT>(0x80040E14u);
// A statement names a column its table does not have (Jet reads such a name as a parameter
// without a value).
constexpr HRESULT DB_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x80040E10u);
constexpr HRESULT DB_E_CANTCONNECT = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DB_E_ROWCONFLICT = static_cast<HRESULT>(0x80040E38u);
constexpr HRESULT DB_E_NOTSUPPORTED = static_cast<HRESULT>(0x800A0CB3u);
constexpr HRESULT DB_E_NOCURRENTRECORD = static_cast<HRESULT>(0x800A0BCDu);
constexpr HRESULT DB_E_CLOSED = static_cast<HRESULT>(0x800A0E78u);
constexpr HRESULT DB_E_NOTFOUNDINCOLLECTION = static_cast<HRESULT>(0x800A0CC1u);
constexpr HRESULT DB_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DB_E_TIMEOUT = static_cast<HRESULT>(0x80040E31u);
// The statement names a table that does not exist.
constexpr HRESULT DB_E_NOTABLE = static_cast<HRESULT>(0x80040E37u);

} // namespace ado
