#pragma once

#include <functional>
#include <map>
#include <string>

namespace zarn::sim {

// The controller's variables: which numbers exist, which of them hold a text, and what each
// holds now. Numbers are 16-bit registers on the controller, so every value is kept in 0..65535.
class VariableStore {
public:
    static constexpr int kMaxNumber = 8195;

    void define_number(int number);
    // `longest`: the longest text the controller keeps for it (0: not known).
    void define_text(int number, int longest = 0);

    bool exists(int number) const { return entries_.count(number) != 0; }
    bool is_text(int number) const;

    // 0 for unknown numbers and for text variables.
    int value(int number) const;
    // Empty for unknown numbers and for numeric variables.
    std::string text(int number) const;
    // 0 for unknown numbers, numeric variables and texts defined without a length.
    int longest_text(int number) const;

    // Setting an unknown number defines it with that kind; a text variable takes no number
    // and a numeric one no text.
    void set_value(int number, int value);
    void set_text(int number, std::string text);

    // Every variable in ascending number order.
    void for_each(
        const std::function<void(int number, bool is_text, int value, const std::string& text)>& visit) const;

private:
    struct Entry {
        bool is_text = false;
        int value = 0;
        std::string text;
        int longest = 0;
    };

    std::map<int, Entry> entries_;
};

}  // namespace zarn::sim
