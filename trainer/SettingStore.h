#pragma once
// Where the trainer's additional settings are kept between runs (the learning store's settings table;
// never vokabel.ini). Values are short texts; a key never written reads as its default.

#include <string>

class TSettingStore {
public:
    virtual ~TSettingStore() = default;
    virtual std::string ReadSetting(const std::string& key, const std::string& defaultValue) = 0;
    virtual void WriteSetting(const std::string& key, const std::string& value) = 0;
};
