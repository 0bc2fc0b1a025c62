#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Log lines written from other threads (a channel's, a server's), read by the test.
class TLines {
public:
    std::function<void(const std::string&)> Sink();
    // Whether any line so far contains part.
    bool Has(const std::string& part);
    std::vector<std::string> Copy();

private:
    std::mutex FLock;
    std::vector<std::string> FAll;
};
