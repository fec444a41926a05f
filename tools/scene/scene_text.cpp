#include "scene/scene_text.h"

#include <set>
#include <string>
#include <vector>

namespace qmsim {

namespace {

using nlohmann::json;

// Walks the text as the parser reads it, keeping the path of the value
// being read; stops at the first problem.
class Checker : public nlohmann::json_sax<json> {
public:
    explicit Checker(std::string_view text) : text_(text) {}
    const std::optional<SceneError> &Problem() const { return problem_; }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t &) override { return Value(); }
    bool binary(binary_t &) override { return Value(); }
    bool string(string_t &value) override
    {
        if (!Value()) return false;
        if (value.find('\0') != std::string::npos)
            return Fail(Path(), "a NUL character in a string");
        return true;
    }
    bool start_object(std::size_t) override
    {
        if (!Value()) return false;
        frames_.push_back({false, -1, {}, {}});
        return true;
    }
    bool key(string_t &key) override
    {
        Frame &top = frames_.back();
        top.key = key;
        if (key.find('\0') != std::string::npos) return Fail(Path(), "a NUL character in a key");
        if (!top.keys.insert(key).second) return Fail(Path(), "a second key of that name");
        return true;
    }
    bool end_object() override
    {
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override
    {
        if (!Value()) return false;
        frames_.push_back({true, -1, {}, {}});
        return true;
    }
    bool end_array() override
    {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string &,
                     const nlohmann::detail::exception &ex) override
    {
        return Fail("", Where(position) + ": " + Reason(ex.what()));
    }

private:
    struct Frame {
        bool array;
        long index;
        std::string key;
        std::set<std::string> keys;
    };

    // A value begins: in a list, the next item.
    bool Value()
    {
        if (!frames_.empty() && frames_.back().array) frames_.back().index++;
        return true;
    }

    std::string Path() const
    {
        std::string path;
        // Appended piece by piece: g++ 12 misreads a literal + a temporary
        // here as an overflowing copy (-Wstringop-overflow) when optimising.
        for (const Frame &f : frames_) {
            if (f.array) {
                path += '[';
                path += std::to_string(f.index);
                path += ']';
            } else {
                if (!path.empty()) path += '.';
                path += f.key;
            }
        }
        return path;
    }

    // The parser counts the characters it has read; the last one read is
    // where it stopped.
    std::string Where(std::size_t position) const
    {
        std::size_t end = std::min(position, text_.size());
        std::size_t line = 1, lineStart = 0;
        for (std::size_t i = 0; i + 1 < end; i++)
            if (text_[i] == '\n') line++, lineStart = i + 1;
        std::size_t column = end > lineStart ? end - lineStart : 1;
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    // The parser's reason without its exception id and its own position.
    static std::string Reason(std::string what)
    {
        if (what.rfind("[json.exception.", 0) == 0) what.erase(0, what.find("] ") + 2);
        if (what.rfind("parse error", 0) == 0 && what.find(": ") != std::string::npos)
            what.erase(0, what.find(": ") + 2);
        return what;
    }

    bool Fail(const std::string &field, const std::string &what)
    {
        problem_.emplace(field, what);
        return false;
    }

    std::string_view text_;
    std::vector<Frame> frames_;
    std::optional<SceneError> problem_;
};

}  // namespace

json ParseSceneText(std::string_view text)
{
    Checker checker(text);
    json::sax_parse(text.begin(), text.end(), &checker);
    if (checker.Problem()) throw *checker.Problem();
    return json::parse(text.begin(), text.end());
}

}  // namespace qmsim
