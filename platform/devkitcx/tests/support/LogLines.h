#pragma once
// Counts the log lines that hold a text: the logger writes into memory while the object lives.
#include "platform/devkitcx/CCXLogger.h"

#include <memory>
#include <string>

class LogLines {
public:
    LogLines() : m_sink(std::make_shared<CCXMemorySink>()) { CCXLogger::InitLoggerWithSink(m_sink); }
    ~LogLines() { CCXLogger::Destroy(); }
    int Count(const std::string& part) const
    {
        int n = 0;
        for (const std::string& text : m_sink->Texts())
            n += text.find(part) != std::string::npos;
        return n;
    }

private:
    std::shared_ptr<CCXMemorySink> m_sink;
};
