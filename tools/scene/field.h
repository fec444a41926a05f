// Reading a scene's fields with the error naming the field that is wrong.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace qmsim {

class SceneError : public std::runtime_error {
public:
    SceneError(std::string field, const std::string &what)
        : std::runtime_error(what), field_(std::move(field))
    {}
    const std::string &Field() const { return field_; }

private:
    std::string field_;
};

// A value of the scene and its path, as "windows[2].borders".
class Field {
public:
    Field(const nlohmann::json &value, std::string path) : value_(value), path_(std::move(path)) {}

    const nlohmann::json &Value() const { return value_; }
    const std::string &Path() const { return path_; }
    [[noreturn]] void Fail(const std::string &what) const { throw SceneError(path_, what); }

    // An object with none but these keys.
    void Keys(std::initializer_list<const char *> allowed) const;
    bool Has(const char *key) const { return value_.contains(key); }
    Field At(const char *key) const;
    Field At(std::size_t index) const;
    bool IsNull() const { return value_.is_null(); }

    // A list, of count items when count >= 0.
    std::size_t List(long count = -1) const;
    int64_t Int(int64_t min, int64_t max) const;
    bool Bool() const;
    std::string String() const;  // as written: UTF-8
    uint32_t Color() const;      // "#rrggbb"

private:
    const nlohmann::json &value_;
    std::string path_;
};

}  // namespace qmsim
