#include "scene/scene_text.h"

#include <iterator>
#include <new>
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

// Builds the tree as the library's own reader does, and when memory runs
// out takes it apart leaf by leaf before it goes: the tree's destructor
// allocates, and a bad_alloc from it would end the process.
class TreeBuilder : public nlohmann::json_sax<json> {
public:
    ~TreeBuilder() override { Dismantle(); }

    json &Root() { return root_; }

    bool null() override { return Add(nullptr); }
    bool boolean(bool value) override { return Add(value); }
    bool number_integer(number_integer_t value) override { return Add(value); }
    bool number_unsigned(number_unsigned_t value) override { return Add(value); }
    bool number_float(number_float_t value, const string_t &) override { return Add(value); }
    bool string(string_t &value) override { return Add(std::move(value)); }
    bool binary(binary_t &value) override { return Add(std::move(value)); }
    bool start_object(std::size_t) override { return Open(json::value_t::object); }
    bool key(string_t &key) override
    {
        try {
            slot_ = &(*open_.back())[key];
        } catch (const std::bad_alloc &) {
            return OutOfMemory();
        }
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(json::value_t::array); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return false;  // the checker has read the text first and said why
    }

    bool OutOfMemory()
    {
        outOfMemory_ = true;
        return false;
    }
    bool RanOutOfMemory() const { return outOfMemory_; }

    // Every node is removed once it is a leaf, so nothing allocates: the
    // list of open containers never held fewer places than the tree is
    // deep.
    void Dismantle() noexcept
    {
        open_.clear();
        open_.push_back(&root_);
        while (!open_.empty()) {
            json &top = *open_.back();
            if (top.is_array() && !top.empty()) {
                json &last = top.back();
                if (last.is_structured() && !last.empty() && open_.size() < open_.capacity())
                    open_.push_back(&last);
                else
                    top.get_ref<json::array_t &>().pop_back();
            } else if (top.is_object() && !top.empty()) {
                json::object_t &members = top.get_ref<json::object_t &>();
                json &last = std::prev(members.end())->second;
                if (last.is_structured() && !last.empty() && open_.size() < open_.capacity())
                    open_.push_back(&last);
                else
                    members.erase(std::prev(members.end()));
            } else {
                open_.pop_back();
            }
        }
    }

private:
    template <typename T>
    bool Add(T &&value)
    {
        try {
            Place(json(std::forward<T>(value)));
        } catch (const std::bad_alloc &) {
            return OutOfMemory();
        }
        return true;
    }

    json *Place(json &&value)
    {
        if (open_.empty()) return &(root_ = std::move(value));
        json &top = *open_.back();
        if (top.is_array()) return &top.get_ref<json::array_t &>().emplace_back(std::move(value));
        return &(*slot_ = std::move(value));
    }

    bool Open(json::value_t type)
    {
        try {
            // Room to reach the new container before it exists: see Dismantle.
            if (open_.size() + 1 >= open_.capacity()) open_.reserve(2 * open_.capacity() + 16);
            json *made = Place(json(type));
            open_.push_back(made);
        } catch (const std::bad_alloc &) {
            return OutOfMemory();
        }
        return true;
    }

    bool Close()
    {
        open_.pop_back();
        return true;
    }

    json root_;
    std::vector<json *> open_;
    json *slot_ = nullptr;
    bool outOfMemory_ = false;
};

}  // namespace

json ParseSceneText(std::string_view text)
{
    Checker checker(text);
    json::sax_parse(text.begin(), text.end(), &checker);
    if (checker.Problem()) throw *checker.Problem();
    // The parser takes a NUL byte for the end of the text; one outside a
    // string can only follow the value, and what follows the value is an
    // error.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        std::size_t line = 1, lineStart = 0;
        for (std::size_t i = 0; i < nul; i++)
            if (text[i] == '\n') line++, lineStart = i + 1;
        throw SceneError("", "line " + std::to_string(line) + ", column " +
                                 std::to_string(nul - lineStart + 1) +
                                 ": a NUL byte after the scene's value");
    }
    TreeBuilder builder;
    try {
        json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::bad_alloc &) {
        builder.OutOfMemory();
    }
    if (builder.RanOutOfMemory()) throw std::bad_alloc();
    return std::move(builder.Root());
}

}  // namespace qmsim
