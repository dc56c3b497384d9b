#include "learning/Card.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {
void AppendField(std::string& key, std::string_view field) {
    char length[24];
    const auto end = std::to_chars(length, length + sizeof length, field.size()).ptr;
    key.append(length, end);
    key += ':';
    key.append(field);
}
} // namespace

std::string CardKey(const std::string& word, const std::vector<std::string>& meanings) {
    // Most entries have one to three meanings: sorting views keeps this cheap for a million entries.
    std::vector<std::string_view> set(meanings.begin(), meanings.end());
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    std::size_t size = word.size() + 4;
    for (const std::string_view meaning : set)
        size += meaning.size() + 4;
    std::string key;
    key.reserve(size);
    AppendField(key, word);
    for (const std::string_view meaning : set)
        AppendField(key, meaning);
    return key;
}

std::int64_t CardId(const std::string& cardKey, TDirection direction) {
    // FNV-1a, 64 bits.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : cardKey) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    const std::uint64_t id = (hash << 1) | static_cast<std::uint64_t>(direction);
    return static_cast<std::int64_t>(id);
}
