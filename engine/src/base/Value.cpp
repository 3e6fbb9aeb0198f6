/*
 * Strings, arrays and dictionaries are created autoreleased, so a caller keeping one past the next
 * drain must retain it. The containers hold one reference per stored entry and release them when
 * destroyed.
 */
#include <cassert>

#include "engine/Value.h"

namespace engine {

String* String::create(const std::string& text) {
    auto* s = new String(text);
    s->autorelease();
    return s;
}

Array* Array::create() {
    auto* a = new Array();
    a->autorelease();
    return a;
}

Array::~Array() {
    for (Ref* r : items_) r->release();
}

void Array::addObject(Ref* object) {
    assert(object && "Array::addObject(null)");
    object->retain();
    items_.push_back(object);
}

Dictionary* Dictionary::create() {
    auto* d = new Dictionary();
    d->autorelease();
    return d;
}

Dictionary::~Dictionary() {
    for (auto& e : entries_) e.second->release();
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    assert(object && "Dictionary::setObject(null)");
    // Retaining before the old value's release keeps an object alive when it is stored again under
    // its own key.
    object->retain();
    for (auto& e : entries_) {
        if (e.first == key) {
            e.second->release();
            e.second = object;
            return;
        }
    }
    entries_.emplace_back(key, object);
}

// Linear search; the pointer comes back without an added reference.
Ref* Dictionary::objectForKey(const std::string& key) const {
    for (auto& e : entries_)
        if (e.first == key) return e.second;
    return nullptr;
}

void Dictionary::removeObjectForKey(const std::string& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            Ref* r = it->second;
            // Erased before the release, which may run a destructor that reaches this dictionary.
            entries_.erase(it);
            r->release();
            return;
        }
    }
}

}   // namespace engine
