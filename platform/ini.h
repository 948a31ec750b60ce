#pragma once
// An INI file with the Windows profile semantics: section and key names
// compared without regard to case, values trimmed on reading, unknown keys and
// lines kept, lines written with CR LF. Every call opens the file, does its
// work and releases it, as the profile functions do.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniDocument;

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    const std::string& fileName() const { return path_; }

    std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal, or hexadecimal after "0x"/"0X" or "$"; anything else is `def`.
    int readInteger(std::string_view section, std::string_view key, int def) const;
    bool readBool(std::string_view section, std::string_view key, bool def) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    bool sectionExists(std::string_view section) const;
    std::vector<std::string> readSection(std::string_view section) const; // key names

    // Throw IniWriteError with a readable text when the file cannot be written.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    void eraseSection(std::string_view section);
    void deleteKey(std::string_view section, std::string_view key);

    // Many writes as one: from beginBatch the file is read once and every
    // read and write goes to that copy; commitBatch writes it once (beside
    // the file, renamed over it), and only when something was written, and
    // throws IniWriteError as a single write does. dropBatch (and the end
    // of the object) forgets the copy unwritten.
    void beginBatch();
    void commitBatch();
    void dropBatch();

private:
    void change(const std::function<void(IniDocument&)>& how);
    std::string path_; // Windows path
    std::shared_ptr<IniDocument> batch_;
};

// The value after '=' as the profile reader sees it (trimmed of blanks).
std::string iniTrim(std::string_view s);
// Integer rule of the profile reader; false when no whole number.
bool iniParseInt(std::string_view s, int& out);

} // namespace plat
