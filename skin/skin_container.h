// A named group of skin objects: the container element and the anonymous groups that frames, labels
// and radio groups open. The control pages find a container by name to bind or show its objects.
#pragma once

#include <vector>

#include "core/base/tc_string.h"

class tcSkinContainer {
  public:
    explicit tcSkinContainer(const tcString& name) : m_name(name) {}

    const tcString& name() const { return m_name; }
    // Full names of the objects created while this container was the innermost open one.
    const std::vector<tcString>& objects() const { return m_objects; }
    void record(const tcString& object_name) { m_objects.push_back(object_name); }

  private:
    tcString m_name;
    std::vector<tcString> m_objects;
};
