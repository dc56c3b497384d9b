#include "learning/Card.h"

#include <algorithm>
#include <array>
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
    // Most entries have one to three meanings: sorting views in place keeps this cheap for a million
    // entries (no allocation besides the key).
    constexpr std::size_t Small = 8;
    std::array<std::string_view, Small> small;
    std::vector<std::string_view> large;
    std::string_view* begin = small.data();
    if (meanings.size() > Small) {
        large.assign(meanings.begin(), meanings.end());
        begin = large.data();
    } else {
        std::copy(meanings.begin(), meanings.end(), small.begin());
    }
    std::string_view* end = begin + meanings.size();
    std::sort(begin, end);
    end = std::unique(begin, end);
    std::size_t size = word.size() + 4;
    for (const std::string_view* m = begin; m != end; ++m)
        size += m->size() + 4;
    std::string key;
    key.reserve(size);
    AppendField(key, word);
    for (const std::string_view* m = begin; m != end; ++m)
        AppendField(key, *m);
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
