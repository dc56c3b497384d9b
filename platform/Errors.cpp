#include "platform/Errors.h"

namespace {
std::string Format(const std::string& pattern, const std::string& argument) {
    std::string text = pattern;
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}
} // namespace

EPlatformError::EPlatformError(const std::string& pattern, const std::string& argument, bool argumentIsPath)
    : std::runtime_error(Format(pattern, argument)), pattern(pattern), argument(argument),
      argumentIsPath(argumentIsPath) {}

// The literals below are Windows-1252 bytes (\xF6 = ö, \xFC = ü), as every text of the model.
EFOpenError::EFOpenError(const std::string& fileName)
    : EPlatformError("Datei %s kann nicht ge\xF6"
                     "ffnet werden",
                     fileName, true) {}

EFCreateError::EFCreateError(const std::string& fileName)
    : EPlatformError("Datei %s kann nicht erstellt werden", fileName, true) {}

EListError::EListError(int index)
    : EPlatformError("Der Index der Liste \xFC"
                     "berschreitet das Maximum (" +
                     std::to_string(index) + ")") {}

EIniFileError::EIniFileError(const std::string& path)
    : EPlatformError("nach %s kann nicht geschrieben werden", path, true) {}

ERegistryError::ERegistryError(const std::string& valueName)
    : EPlatformError("Konnte Daten f\xFC"
                     "r '%s' nicht setzen",
                     valueName, false) {}
