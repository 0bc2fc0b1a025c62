#include "Source/Units/uShare.h"

IModuleHost* ModuleHost = nullptr;
ITCPService* TradeService = nullptr;
ITCPService* MarketService = nullptr;
ITCPService* FTPService = nullptr;
ITCPService* OperationService = nullptr;
IHostActions* HostActions = nullptr;
ISkinProvider* SkinProvider = nullptr;

void ReleaseHostReferences()
{
    SkinProvider = nullptr;
    HostActions = nullptr;
    OperationService = nullptr;
    FTPService = nullptr;
    MarketService = nullptr;
    TradeService = nullptr;
    ModuleHost = nullptr;
}

HWND MarketBoardHandle = 0;
HWND PopDownOrderHandle = 0;
HWND OrderEntryHandle = 0;
HWND StatusWindowHandle = 0;
HWND MessageFrameHandle = 0;
HWND RefreshTargetHandle1 = 0;
HWND RefreshTargetHandle2 = 0;
