// A value as the report shows it, kept as plain data: the platform records
// these and the scene runner writes them out.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sim {

class Value {
public:
    using List = std::vector<Value>;
    using Data = std::variant<std::nullptr_t, int64_t, uint64_t, double, std::string, List>;

    Value() : data_(nullptr) {}
    Value(std::nullptr_t) : data_(nullptr) {}
    template <std::signed_integral T>
    Value(T number) : data_(static_cast<int64_t>(number))
    {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) Value(T number) : data_(static_cast<uint64_t>(number)) {}
    Value(double number) : data_(number) {}
    Value(const char *text) : data_(std::string(text)) {}
    Value(std::string text) : data_(std::move(text)) {}
    Value(List list) : data_(std::move(list)) {}

    const Data &Get() const { return data_; }

private:
    Data data_;
};

// A list of values: List({a, b, c}).
inline Value List(std::initializer_list<Value> items) { return Value(Value::List(items)); }

}  // namespace sim
