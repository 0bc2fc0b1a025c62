#pragma once
#include "Platform/Win/WinTypes.h"
#include "Source/Units/uModuleCodes.h"
#include "Source/Units/uModuleHost.h"

class ITCPService;

// Module-wide references to the host's interfaces. The host owns the objects behind them.
extern IModuleHost* ModuleHost;
extern ITCPService* TradeService;
extern ITCPService* MarketService;
extern ITCPService* FTPService;
extern ITCPService* OperationService;
extern IHostActions* HostActions;
extern ISkinProvider* SkinProvider;

// Clears the seven references, last first, as the library does when it is unloaded.
void ReleaseHostReferences();

// Windows that other units notify; 0 when unset, and a message to 0 goes nowhere.
extern HWND MarketBoardHandle;
extern HWND PopDownOrderHandle;
extern HWND OrderEntryHandle;
extern HWND StatusWindowHandle;
extern HWND MessageFrameHandle;
extern HWND RefreshTargetHandle1;
extern HWND RefreshTargetHandle2;

// Message numbers the module's windows exchange (WM_MODULE_* and their codes: uModuleCodes.h).
constexpr UINT WM_GRID_ERROR = 2310;
