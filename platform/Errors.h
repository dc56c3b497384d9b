#pragma once
// Errors raised by the platform layer. Their what() texts are the German messages the user sees,
// in Windows-1252 like all text of the model.

#include <stdexcept>
#include <string>

// Base of every platform failure; the central error display shows what().
// Where the text holds a file name, Pattern() is the text with "%s" in its place and Argument() the
// name as passed, so the window layer can show a file name in the file system's own encoding.
class EPlatformError : public std::runtime_error {
public:
    explicit EPlatformError(const std::string& text) : std::runtime_error(text) {}
    EPlatformError(const std::string& pattern, const std::string& argument, bool argumentIsPath);

    const std::string& Pattern() const { return pattern; }
    const std::string& Argument() const { return argument; }
    bool ArgumentIsPath() const { return argumentIsPath; }

private:
    std::string pattern;
    std::string argument;
    bool argumentIsPath = false;
};

// A file could not be opened for reading: "Datei %s kann nicht geöffnet werden".
class EFOpenError : public EPlatformError {
public:
    explicit EFOpenError(const std::string& fileName);
};

// A file could not be created or written: "Datei %s kann nicht erstellt werden".
class EFCreateError : public EPlatformError {
public:
    explicit EFCreateError(const std::string& fileName);
};

// A list was indexed outside its items: "Der Index der Liste überschreitet das Maximum (%d)".
class EListError : public EPlatformError {
public:
    explicit EListError(int index);
};

// The settings file could not be written: "nach %s kann nicht geschrieben werden".
class EIniFileError : public EPlatformError {
public:
    explicit EIniFileError(const std::string& path);
};

// A registry value could not be written: "Konnte Daten für '%s' nicht setzen".
class ERegistryError : public EPlatformError {
public:
    explicit ERegistryError(const std::string& valueName);
};
