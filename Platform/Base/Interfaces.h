#pragma once
#include <array>
#include <cstdint>

#include "Platform/Win/WinTypes.h"

// A COM interface identifier, compared by value.
struct TGUID {
    std::uint32_t D1 = 0;
    std::uint16_t D2 = 0;
    std::uint16_t D3 = 0;
    std::array<std::uint8_t, 8> D4{};
    friend bool operator==(const TGUID&, const TGUID&) = default;
};

// Root of the interfaces the host and the module exchange. The host owns its objects and the
// module owns its own, so reference counting is left to each implementation.
class IInterface {
public:
    static constexpr TGUID IID{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    virtual HRESULT QueryInterface(const TGUID& iid, void** object) = 0;
    virtual int _AddRef() = 0;
    virtual int _Release() = 0;

protected:
    ~IInterface() = default;
};
