// A small JSON reader for what swaymsg prints (outputs, the tree of windows, command results).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class JsonValue {
public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    // Throws std::runtime_error on text that is not one JSON value.
    static JsonValue Parse(const std::string& text);

    Kind Type() const { return m_kind; }
    bool IsObject() const { return m_kind == Kind::Object; }
    bool IsArray() const { return m_kind == Kind::Array; }
    bool Boolean() const { return m_boolean; }
    double Number() const { return m_number; }
    int Integer() const { return static_cast<int>(m_number); }
    const std::string& String() const { return m_string; }
    const std::vector<JsonValue>& Items() const { return m_items; }
    // The member `name` of an object; a null value when there is none (or this is no object).
    const JsonValue& operator[](const std::string& name) const;

private:
    friend class JsonParser;
    Kind m_kind = Kind::Null;
    bool m_boolean = false;
    double m_number = 0;
    std::string m_string;
    std::vector<JsonValue> m_items;
    std::map<std::string, JsonValue> m_members;
};

} // namespace testsupport
