/*
 * Turns JSON text into a tree of JsonValue by recursive descent. Document reads one value, and
 * Value calls itself for members and items, with Text reading names and strings. All of them move
 * one shared position, m_at, and a syntax error they detect throws std::runtime_error with that
 * offset.
 */
#include "wayland_json.h"

#include <cstdlib>
#include <stdexcept>

namespace testsupport {

class JsonParser {
public:
    explicit JsonParser(const std::string& text) : m_text(text) {}

    JsonValue Document()
    {
        JsonValue value = Value();
        SkipSpace();
        if (m_at != m_text.size())
            Fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(m_at));
    }
    void SkipSpace()
    {
        while (m_at < m_text.size() && std::string(" \t\r\n").find(m_text[m_at]) != std::string::npos)
            ++m_at;
    }
    // Skips white space and returns the next character without consuming it. Text that ends here
    // is an error, so callers may index m_text[m_at] afterwards.
    char Peek()
    {
        SkipSpace();
        if (m_at >= m_text.size())
            Fail("unexpected end");
        return m_text[m_at];
    }
    void Expect(char c)
    {
        if (Peek() != c)
            Fail(std::string("expected '") + c + "'");
        ++m_at;
    }
    // Moves on only when the whole word matches. Letters left over, as in "truex", make the caller
    // fail at its next step.
    bool Word(const char* word)
    {
        const std::string w = word;
        if (m_text.compare(m_at, w.size(), w) != 0)
            return false;
        m_at += w.size();
        return true;
    }

    JsonValue Value()
    {
        JsonValue value;
        const char c = Peek();
        if (c == '{') {
            ++m_at;
            if (Peek() == '}')
                return ++m_at, value;
            for (;;) {
                std::string name = Text();
                Expect(':');
                // A repeated name keeps its last value. After a comma another name must follow, so
                // {"a":1,} fails in Text.
                value.m_members[name] = Value();
                if (Peek() == '}')
                    return ++m_at, value;
                Expect(',');
            }
        }
        if (c == '[') {
            ++m_at;
            if (Peek() == ']')
                return ++m_at, value;
            for (;;) {
                value.m_items.push_back(Value());
                if (Peek() == ']')
                    return ++m_at, value;
                Expect(',');
            }
        }
        if (c == '"') {
            value.m_string = Text();
            return value;
        }
        if (Word("true")) {
            value.m_boolean = true;
            return value;
        }
        // Both leave the value as constructed, so false, null, {} and [] come out the same as a
        // missing member.
        if (Word("false") || Word("null"))
            return value;
        // strtod stops at the first character that is not part of the number: for "12,", end
        // points at the comma and m_at advances by 2. No progress means there was no value at all,
        // as after the comma in [1,].
        char* end = nullptr;
        value.m_number = std::strtod(m_text.c_str() + m_at, &end);
        if (end == m_text.c_str() + m_at)
            Fail("no value");
        m_at = static_cast<size_t>(end - m_text.c_str());
        return value;
    }

    // A string; \u escapes outside ASCII become '?' (nothing the tests compare).
    std::string Text()
    {
        Expect('"');
        std::string text;
        while (m_at < m_text.size() && m_text[m_at] != '"') {
            char c = m_text[m_at++];
            if (c == '\\') {
                if (m_at >= m_text.size())
                    Fail("unfinished escape");
                const char e = m_text[m_at++];
                switch (e) {
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                case 'r': c = '\r'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case 'u': {
                    const long code = std::strtol(m_text.substr(m_at, 4).c_str(), nullptr, 16);
                    m_at += 4;
                    c = code < 0x80 ? static_cast<char>(code) : '?';
                    break;
                }
                default: c = e;
                }
            }
            text += c;
        }
        Expect('"');
        return text;
    }

    // A reference, not a copy: the text must outlive the parser, as it does in Parse.
    const std::string& m_text;
    size_t m_at = 0;
};

JsonValue JsonValue::Parse(const std::string& text) { return JsonParser(text).Document(); }

const JsonValue& JsonValue::operator[](const std::string& name) const
{
    // One shared empty value answers for absent names, so lookups can be chained, as in
    // value["a"]["b"], without a check at each level. Being static, it stays valid after the
    // return.
    static const JsonValue none;
    const auto found = m_members.find(name);
    return found == m_members.end() ? none : found->second;
}

} // namespace testsupport
