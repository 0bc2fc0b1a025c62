#pragma once
#include <string>

#include "Platform/Base/TObject.h"

// The module log: records for the log writer thread, tags removed from every text first.
// The preferences object names the file once, at start-up (the day's "yyyy-mm-dd.Log"); while
// the name is blank, Error and Info write nothing.
class TLogsClass : public TObject {
public:
    std::string ClassName() const override { return "TLogsClass"; }

    const std::string& LogFileName() const { return FLogFileName; }
    void SetLogFileName(const std::string& fileName) { FLogFileName = fileName; }

    // A record of level lgError, or lgInfo, for the module log file.
    void Error(const std::string& text) const;
    void Info(const std::string& text) const;
    // A record of level lgInfo for another file: the named logs of the log preferences.
    void InfoTo(const std::string& text, const std::string& fileName) const;

private:
    std::string FLogFileName;
};

// What a log record carries of a text: secrets masked, then tags stripped.
std::string LogText(const std::string& text);

// The value of every NAME=VALUE (or NAME:VALUE) field named as a password ("TRADPWD",
// "PASSWORD", "PASSWD", "PWD", any letter case) replaced by "******", up to the next control
// character or the end of the text. Texts leaving for logs, status lines and boxes pass
// through it, so a request text quoted in a message never shows the trader's password.
std::string MaskSecrets(const std::string& text);
