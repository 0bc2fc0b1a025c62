#pragma once
#include <map>
#include <string>

// The host's own settings file: ini sections of NAME=VALUE lines. Relative folders are taken
// from the settings file's folder.
class THostSettings {
public:
    // Raises Exception when the file cannot be read.
    static THostSettings Load(const std::string& path);

    std::string Get(const std::string& section, const std::string& name, const std::string& fallback = {}) const;
    int GetInt(const std::string& section, const std::string& name, int fallback) const;
    // A folder setting as an absolute path ending in '/'.
    std::string Folder(const std::string& section, const std::string& name) const;
    // Every NAME=VALUE of a section, in file order of first appearance.
    std::map<std::string, std::string> Section(const std::string& section) const;
    const std::string& BaseDir() const { return FBaseDir; }

private:
    std::string FBaseDir;
    std::map<std::string, std::map<std::string, std::string>> FSections;
};
