// Reference-counted value objects: the parameter objects that the host bridge turns into JSON.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Base.h"

namespace engine {

class String : public Ref {
public:
    static String* create(const std::string& text);   // autoreleased
    const std::string& getString() const { return text_; }
    const char* getCString() const { return text_.c_str(); }
    explicit String(std::string text) : text_(std::move(text)) {}

private:
    std::string text_;
};

// Ordered sequence of objects; retains its elements.
class Array : public Ref {
public:
    static Array* create();
    ~Array() override;
    void addObject(Ref* object);
    size_t count() const { return items_.size(); }
    Ref* getObjectAtIndex(size_t i) const { return items_.at(i); }
    const std::vector<Ref*>& items() const { return items_; }

private:
    std::vector<Ref*> items_;
};

// String-keyed map that keeps keys in insertion order; setting an existing key replaces its value
// in place. Retains its values.
class Dictionary : public Ref {
public:
    static Dictionary* create();
    ~Dictionary() override;
    void setObject(Ref* object, const std::string& key);
    Ref* objectForKey(const std::string& key) const;   // null when absent
    void removeObjectForKey(const std::string& key);
    size_t count() const { return entries_.size(); }
    const std::vector<std::pair<std::string, Ref*>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, Ref*>> entries_;
};

}   // namespace engine
