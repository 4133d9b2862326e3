// The runtime's variables: numbers, texts and children, and the containers
// of declared variables.
#include <cstdlib>

#include "runtime/RuntimeContext.h"
#include "runtime/Variable.h"

namespace gd {

Variable::Variable() = default;
Variable::Variable(double value) : value_(value) {}
Variable::Variable(const std::string& text) : text_(text), isText_(true) {}
Variable::Variable(const Variable& other) { *this = other; }

// Replaces value, text and children together with a deep copy, so the two trees share no child
// afterwards.
Variable& Variable::operator=(const Variable& other) {
    if (this == &other) return *this;
    // A source without children may itself be a child of this variable, so its fields are read
    // before the clear that could destroy it.
    if (other.children_.empty()) {
        value_ = other.value_;
        text_ = other.text_;
        isText_ = other.isText_;
        children_.clear();
        return *this;
    }
    // Copy everything first: other may be one of this variable's children.
    std::map<std::string, std::unique_ptr<Variable>, std::less<>> children;
    for (const auto& [name, child] : other.children_)
        children[name] = std::make_unique<Variable>(*child);
    double value = other.value_;
    std::string text = other.text_;
    bool isText = other.isText_;
    value_ = value;
    text_ = std::move(text);
    isText_ = isText;
    // Only here do the old children go, and possibly `other` with them; nothing may read `other`
    // past this point.
    children_ = std::move(children);
    return *this;
}

Variable::~Variable() = default;

// Reads the leading number of the text: "12abc" gives 12, and a text with no number at its start
// gives 0.
double Variable::TextValue() const { return std::strtod(text_.c_str(), nullptr); }

// For a number the text is rebuilt into `text_` on each call, so the returned reference shows the
// variable's own storage and changes with it.
const std::string& Variable::GetString() const {
    if (!isText_) text_ = GDpriv::CommonInstructions::ToString(value_);
    return text_;
}

// The old text stays in `text_` but is no longer used: with `isText_` false, GetString overwrites
// it. Children are untouched.
void Variable::SetValue(double value) {
    value_ = value;
    isText_ = false;
}

void Variable::SetString(const std::string& text) {
    text_ = text;
    isText_ = true;
}

// A number is turned into its text first, and the variable is a text from then on. Joining into a
// separate string keeps `text` intact even when it refers to this variable's own text.
Variable& Variable::operator+=(const std::string& text) {
    std::string joined = GetString() + text;
    SetString(joined);
    return *this;
}

// Creates a missing child. Each child has its own allocation, so adding siblings leaves earlier
// references valid; an assignment to the parent does not.
Variable& Variable::GetChild(std::string_view name) {
    auto it = children_.find(name);
    if (it == children_.end()) it = children_.emplace(std::string(name), nullptr).first;
    if (!it->second) it->second = std::make_unique<Variable>();
    return *it->second;
}

bool Variable::HasChild(std::string_view name) const { return children_.find(name) != children_.end(); }

std::vector<std::string> Variable::GetChildNames() const {
    std::vector<std::string> names;
    for (const auto& [name, child] : children_) names.push_back(name);
    return names;
}

}  // namespace gd

RuntimeVariablesContainer::RuntimeVariablesContainer() = default;
RuntimeVariablesContainer::RuntimeVariablesContainer(const RuntimeVariablesContainer& other) {
    *this = other;
}
RuntimeVariablesContainer& RuntimeVariablesContainer::operator=(const RuntimeVariablesContainer& other) {
    if (this == &other) return *this;
    declared_ = other.declared_;
    added_.clear();
    // Added variables are held by pointer, so each is cloned to keep the containers independent.
    for (const auto& [name, v] : other.added_) added_.emplace_back(name, std::make_unique<gd::Variable>(*v));
    return *this;
}
RuntimeVariablesContainer::~RuntimeVariablesContainer() = default;

gd::Variable& RuntimeVariablesContainer::Get(std::string_view name) {
    // The shared bad container is recognised by its address and never gains an entry through a
    // lookup.
    if (this == &GetBadVariablesContainer()) return GetBadVariable();
    for (auto& [n, v] : declared_)
        if (n == name) return v;
    for (auto& [n, v] : added_)
        if (n == name) return *v;
    added_.emplace_back(std::string(name), std::make_unique<gd::Variable>());
    return *added_.back().second;
}

gd::Variable& RuntimeVariablesContainer::GetAdded(unsigned int index) {
    // Indexes run over the declared variables, then the added ones: with 3 declared, index 4 is
    // `added_[1]`. An index below 3 wraps to a huge unsigned number and ends at the bad variable.
    index -= static_cast<unsigned int>(declared_.size());
    if (index >= added_.size()) return GetBadVariable();
    return *added_[index].second;
}

bool RuntimeVariablesContainer::Has(std::string_view name) const {
    for (const auto& [n, v] : declared_)
        if (n == name) return true;
    for (const auto& [n, v] : added_)
        if (n == name) return true;
    return false;
}

const std::string& RuntimeVariablesContainer::NameAt(unsigned int index) const {
    static const std::string none;
    if (index < declared_.size()) return declared_[index].first;
    index -= static_cast<unsigned int>(declared_.size());
    return index < added_.size() ? added_[index].first : none;
}

gd::Variable& RuntimeVariablesContainer::Declare(const std::string& name, const gd::Variable& value) {
    // Once something was added, a new declaration goes behind it, since growing `declared_` would
    // shift the index of every added variable.
    if (!added_.empty()) {
        added_.emplace_back(name, std::make_unique<gd::Variable>(value));
        return *added_.back().second;
    }
    declared_.emplace_back(name, value);
    return declared_.back().second;
}

RuntimeVariablesContainer& RuntimeVariablesContainer::GetBadVariablesContainer() {
    static RuntimeVariablesContainer bad;
    return bad;
}

namespace {
// Back to 0 in place: references to its children taken earlier stay valid.
void zero(gd::Variable& v) {
    v.SetValue(0);
    for (const auto& name : v.GetChildNames()) zero(v.GetChild(name));
}
}  // namespace

gd::Variable& RuntimeVariablesContainer::GetBadVariable() {
    // Reads 0 at each access, so a write through it never shows later; one
    // per thread, so that a game's writes never show in another's reads.
    static thread_local gd::Variable placeholder;
    // Calls on one thread share this object, so a reference from an earlier call is zeroed as
    // well.
    zero(placeholder);
    return placeholder;
}

const std::string& GetVariableString(const gd::Variable& variable) { return variable.GetString(); }
