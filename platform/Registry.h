#pragma once
// A small stand-in for the keys of the desktop's file-type registry below HKEY_CLASSES_ROOT.
// Keys are paths below the root with "\" between their parts ("lek_file\shell\open\command"); each key
// has a default string value. The keys persist per user in a plain text store under
// ${XDG_DATA_HOME:-$HOME/.local/share}/paukomat/.

#include <map>
#include <optional>
#include <string>
#include <vector>

enum class TRootKey { HKEY_CLASSES_ROOT };

class TRegistry {
public:
    TRegistry();
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    void SetRootKey(TRootKey root) { rootKey = root; }

    // Opens a key, creating it and missing parent keys when canCreate. Returns false when it cannot.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();

    // Writes a value of the open key ("" = the default value).
    // Throws ERegistryError(name) when no key is open or the store cannot be written.
    void WriteString(const std::string& name, const std::string& value);

    // Deletes a key with every key below it. Returns false when it does not exist or cannot be deleted.
    bool DeleteKey(const std::string& key);

    // For reading (tests, the desktop integration).
    bool KeyExists(const std::string& key) const;
    std::optional<std::string> ReadDefault(const std::string& key) const;
    std::vector<std::string> AllKeys() const;

    // Directory of the store: ${XDG_DATA_HOME:-$HOME/.local/share}/paukomat
    static std::string StoreDirectory();

private:
    TRootKey rootKey = TRootKey::HKEY_CLASSES_ROOT;
    std::string currentKey;
    bool keyOpen = false;
};
