#pragma once
// The CSV text of a collection in the parts it is written in, so that a large export goes to its file
// without first being joined into one string.

#include "model/Lessons.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace Exchange {

// A piece of the CSV text in memory of its own.
class TCsvPart {
public:
    TCsvPart() = default;
    TCsvPart(char* data, size_t size); // takes over data, which came from malloc
    TCsvPart(TCsvPart&& other) noexcept;
    TCsvPart& operator=(TCsvPart&& other) noexcept;
    TCsvPart(const TCsvPart&) = delete;
    TCsvPart& operator=(const TCsvPart&) = delete;
    ~TCsvPart();

    const char* Data() const { return data; }
    size_t Size() const { return size; }
    std::string_view View() const { return {data, size}; }

private:
    char* data = nullptr;
    size_t size = 0;
};

// What WriteCsv writes, as the parts that joined in order make it.
std::vector<TCsvPart> WriteCsvParts(const TLessons& lessons, char separator);

} // namespace Exchange
