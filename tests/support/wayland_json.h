// A small JSON reader for what swaymsg prints (outputs, the tree of windows, command results).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

class JsonValue {
public:
    // Throws std::runtime_error on text that is not one JSON value.
    static JsonValue Parse(const std::string& text);

    bool Boolean() const { return m_boolean; }
    int Integer() const { return static_cast<int>(m_number); }
    const std::string& String() const { return m_string; }
    const std::vector<JsonValue>& Items() const { return m_items; }
    // The member `name` of an object; a null value when there is none (or this is no object).
    const JsonValue& operator[](const std::string& name) const;

private:
    friend class JsonParser;
    bool m_boolean = false;
    double m_number = 0;
    std::string m_string;
    std::vector<JsonValue> m_items;
    std::map<std::string, JsonValue> m_members;
};

} // namespace testsupport
