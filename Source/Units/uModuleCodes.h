#pragma once
#include "Platform/Win/WinTypes.h"

// The module's own window messages. A data object sends WM_USER + 200 + kind (TProcMessage), so
// kind 1 is WM_MODULE_NOTIFY and kind 2 WM_MODULE_TEXT.
constexpr UINT WM_MODULE_BASE = WM_USER + 200;
constexpr UINT WM_MODULE_NOTIFY = WM_USER + 201;
constexpr UINT WM_MODULE_TEXT = WM_USER + 202;
constexpr UINT WM_MODULE_REFRESH = WM_USER + 206;
constexpr UINT WM_MODULE_KEY = WM_USER + 211;

// Kinds of TProcMessage for the messages above.
constexpr unsigned char mkNotify = 1;
constexpr unsigned char mkText = 2;
constexpr unsigned char mkRefresh = 6;
constexpr unsigned char mkKey = 11;

// LParam of WM_MODULE_NOTIFY. Besides these, a feed object sends its own function code when its
// answer is ready, and the host's codes of message 58635 pass through to the order windows.
constexpr LPARAM ncCallBoard = 203;        // WParam 0: call board loaded
constexpr LPARAM ncQueryAnswer = 204;      // WParam 0: query answer ready
constexpr LPARAM ncOrderReport = 205;      // WParam 0 or the address of one 139-byte order record
constexpr LPARAM ncWareInfo = 207;         // WParam 0: ware information copied
constexpr LPARAM ncHostOrderNotice = 209;  // WParam the host's: host notice for the order window
constexpr LPARAM ncOrderAccepted = 2001;   // WParam the address of the answer body
constexpr LPARAM ncSetWare = 2005;         // WParam the address of a ware id string
constexpr LPARAM ncQuoteRowChanged = 2006; // WParam the address of a quote row text
constexpr LPARAM ncSetSide = 2010;         // WParam the address of "B" or "S"
constexpr LPARAM ncScrollBar = 2012;       // WParam the scroll-bar flag: show or hide a scroll bar

// LParam of WM_MODULE_TEXT; WParam is the address of a string the receiver copies before it
// returns.
constexpr LPARAM tcQuerySummary = 0;       // "共有%d笔%s数据 查询用时 %f秒!", "没有%s数据!" or empty
constexpr LPARAM tcOrderReport = 205;      // one order report line ("v2026", "v2029")
constexpr LPARAM tcDoubleOrder = 301;      // double-order summary ("v2052")
constexpr LPARAM tcWareInfoFailed = 303;   // failure text of a ware information query
constexpr LPARAM tcHostMessage = 901;      // the host's text of message 58634
constexpr LPARAM tcOrderSending = 2000;    // order or cancel being sent ("v1002" ... "v1006")
constexpr LPARAM tcOrderAccepted = 2001;   // "v1011", "v2048", "v2049"
constexpr LPARAM tcOrderRejected = 2002;   // "v1012", "v2050", "v2051"
constexpr LPARAM tcCancelAccepted = 2003;  // "v1007"
constexpr LPARAM tcCancelRejected = 2004;  // "v1008"
constexpr LPARAM tcTradeState = 2007;      // trading and settlement state ("v2027")

// LParam of WM_MODULE_REFRESH (WParam 0).
constexpr LPARAM rcRefreshAll = 2012;
