#include "scene/field.h"

namespace qmsim {

void Field::Keys(std::initializer_list<const char *> allowed) const
{
    if (!value_.is_object()) Fail("expected an object");
    for (auto it = value_.begin(); it != value_.end(); ++it) {
        bool known = false;
        for (const char *key : allowed) known = known || it.key() == key;
        if (!known)
            throw SceneError(path_.empty() ? it.key() : path_ + "." + it.key(), "unknown key");
    }
}

Field Field::At(const char *key) const
{
    if (!value_.contains(key)) throw SceneError(path_.empty() ? key : path_ + "." + key, "missing");
    return Field(value_.at(key), path_.empty() ? key : path_ + "." + key);
}

Field Field::At(std::size_t index) const
{
    return Field(value_.at(index), path_ + "[" + std::to_string(index) + "]");
}

std::size_t Field::List(long count) const
{
    if (!value_.is_array())
        Fail(count >= 0 ? "expected a list of " + std::to_string(count) : "expected a list");
    if (count >= 0 && value_.size() != static_cast<std::size_t>(count))
        Fail("expected a list of " + std::to_string(count));
    return value_.size();
}

int64_t Field::Int(int64_t min, int64_t max) const
{
    std::string range =
        "expected an integer from " + std::to_string(min) + " to " + std::to_string(max);
    if (value_.is_number_unsigned()) {
        uint64_t v = value_.get<uint64_t>();
        if (v > static_cast<uint64_t>(max) || (min > 0 && v < static_cast<uint64_t>(min)))
            Fail(range);
        return static_cast<int64_t>(v);
    }
    if (!value_.is_number_integer()) Fail(range);
    int64_t v = value_.get<int64_t>();
    if (v < min || v > max) Fail(range);
    return v;
}

bool Field::Bool() const
{
    if (!value_.is_boolean()) Fail("expected true or false");
    return value_.get<bool>();
}

std::string Field::String() const
{
    if (!value_.is_string()) Fail("expected a string");
    return value_.get<std::string>();
}

uint32_t Field::Color() const
{
    const char *expected = "expected a colour \"#rrggbb\"";
    if (!value_.is_string()) Fail(expected);
    const std::string &text = value_.get_ref<const std::string &>();
    if (text.size() != 7 || text[0] != '#') Fail(expected);
    uint32_t color = 0;
    for (std::size_t i = 1; i < 7; i++) {
        char c = text[i];
        uint32_t digit = c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
                         : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                                : 16;
        if (digit == 16) Fail(expected);
        color = color << 4 | digit;
    }
    return color;
}

}  // namespace qmsim
