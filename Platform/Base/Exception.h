#pragma once
#include <exception>
#include <string>

// Root of every error the module raises; Message() is the text shown to the trader or logged.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    void SetMessage(std::string message) { FMessage = std::move(message); }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

#define YJ_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base {           \
    public:                              \
        using Base::Base;                \
    }

YJ_DECLARE_EXCEPTION(EConvertError, Exception);
YJ_DECLARE_EXCEPTION(EStreamError, Exception);
YJ_DECLARE_EXCEPTION(EReadError, EStreamError);
YJ_DECLARE_EXCEPTION(EWriteError, EStreamError);
YJ_DECLARE_EXCEPTION(EListError, Exception);
YJ_DECLARE_EXCEPTION(EStringListError, Exception);
YJ_DECLARE_EXCEPTION(EInOutError, Exception);
YJ_DECLARE_EXCEPTION(EOSError, Exception);
YJ_DECLARE_EXCEPTION(EInvalidOperation, Exception);
YJ_DECLARE_EXCEPTION(EInvalidArgument, Exception);
// Raised to unwind silently: callers catch it and show nothing.
YJ_DECLARE_EXCEPTION(EAbort, Exception);
