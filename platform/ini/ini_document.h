// An INI file held as its lines, so that one key can change while every other byte stays as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ini {

// Section and key names match without regard to (ASCII) case. Values lose their surrounding blanks
// and one pair of surrounding quotes (' or "). Lines before the first section, lines without '=' and
// section headers without ']' carry no key. When a name occurs twice, the first one counts.
class CIniDocument {
public:
    explicit CIniDocument(const std::string& text);

    std::optional<std::string> Value(const std::string& section, const std::string& key) const;
    std::vector<std::string> SectionNames() const;
    std::optional<std::vector<std::string>> KeyNames(const std::string& section) const;

    // Replaces the key's line, or adds it after the last non-blank line of its section, or appends the
    // section with the key at the end of the text.
    void SetValue(const std::string& section, const std::string& key, const std::string& value);
    // Both return whether anything changed.
    bool RemoveKey(const std::string& section, const std::string& key);
    bool RemoveSection(const std::string& section);

    std::string Text() const;

private:
    struct Line {
        std::string content; // without its line ending
        std::string ending;  // "\r\n", "\n", "\r" or "" (last line without one)
    };
    // [first, end) lines of a section, header included.
    struct SectionRange {
        size_t header;
        size_t end;
    };

    std::optional<SectionRange> FindSection(const std::string& section) const;
    std::optional<size_t> FindKey(const SectionRange& range, const std::string& key) const;
    void InsertLine(size_t position, const std::string& content);

    std::vector<Line> m_lines;
    std::string m_newLine{"\n"}; // the ending of added lines: the text's first one, else "\n"
};

} // namespace ini
