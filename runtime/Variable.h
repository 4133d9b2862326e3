// Runtime variables: numbers, texts and structures of named children.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gd {

class Variable {
public:
    // A number read from a text variable parses the text; a text read from a
    // number variable formats the number.
    double GetValue() const { return isText_ ? TextValue() : value_; }
    const std::string& GetString() const;
    void SetValue(double value);
    void SetString(const std::string& text);

    Variable& operator=(double value) { SetValue(value); return *this; }
    Variable& operator=(int value) { SetValue(value); return *this; }
    Variable& operator=(const std::string& text) { SetString(text); return *this; }
    Variable& operator=(const char* text) { SetString(text); return *this; }
    Variable& operator+=(double value) { SetValue(GetValue() + value); return *this; }
    Variable& operator+=(int value) { SetValue(GetValue() + value); return *this; }
    Variable& operator-=(int value) { SetValue(GetValue() - value); return *this; }
    Variable& operator-=(double value) { SetValue(GetValue() - value); return *this; }
    Variable& operator*=(double value) { SetValue(GetValue() * value); return *this; }
    Variable& operator+=(const std::string& text);
    Variable& operator+=(const char* text) { return *this += std::string(text); }

    // Structure children; GetChild creates a missing child at 0.
    Variable& GetChild(std::string_view name);

    // The runtime's own: the game library calls none of these.
    Variable();
    explicit Variable(double value);
    explicit Variable(const std::string& text);
    Variable(const Variable& other);
    Variable& operator=(const Variable& other);
    ~Variable();
    bool IsText() const { return isText_; }
    bool HasChild(std::string_view name) const;
    std::vector<std::string> GetChildNames() const;

private:
    double TextValue() const;

    double value_ = 0;
    mutable std::string text_;
    bool isText_ = false;
    std::map<std::string, std::unique_ptr<Variable>, std::less<>> children_;
};

}  // namespace gd

class RuntimeVariablesContainer {
public:
    // By name: a missing variable is created at 0.
    gd::Variable& Get(std::string_view name);
    // By position among the declared variables; past them, the placeholder.
    gd::Variable& Get(unsigned int index) {
        return index < declared_.size() ? declared_[index].second : GetAdded(index);
    }

    // Stands in for the variables of an absent instance; reads 0 each time.
    static RuntimeVariablesContainer& GetBadVariablesContainer();
    // The name at a position ("" past the last): a library built with the
    // position check (test builds) reads it to check its declared positions.
    const std::string& NameAt(unsigned int index) const;

    // The runtime's own: the game library calls none of these.
    RuntimeVariablesContainer();
    RuntimeVariablesContainer(const RuntimeVariablesContainer& other);
    RuntimeVariablesContainer& operator=(const RuntimeVariablesContainer& other);
    ~RuntimeVariablesContainer();
    bool Has(std::string_view name) const;
    unsigned int Count() const { return static_cast<unsigned int>(declared_.size() + added_.size()); }
    // Declares a variable at the next position (used when a container is built).
    gd::Variable& Declare(const std::string& name, const gd::Variable& value);
    void Reserve(std::size_t count) { declared_.reserve(count); }

private:
    gd::Variable& GetAdded(unsigned int index);
    static gd::Variable& GetBadVariable();

    // Declared variables in one block, then those made by name later (which
    // never move, so references to them stay valid).
    std::vector<std::pair<std::string, gd::Variable>> declared_;
    std::vector<std::pair<std::string, std::unique_ptr<gd::Variable>>> added_;
};

const std::string& GetVariableString(const gd::Variable& variable);
