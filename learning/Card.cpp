#include "learning/Card.h"

#include <algorithm>

namespace {
void AppendField(std::string& key, const std::string& field) {
    key += std::to_string(field.size());
    key += ':';
    key += field;
}
} // namespace

std::string CardKey(const std::string& word, const std::vector<std::string>& meanings) {
    std::vector<std::string> set = meanings;
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    std::string key;
    AppendField(key, word);
    for (const std::string& meaning : set)
        AppendField(key, meaning);
    return key;
}
