// A small XML 1.0 reader for tests: it checks that a document is well-formed (UTF-8, the
// characters XML allows, one root element, matching tags, unique attributes, known entity and
// character references) and gives back its elements. No DTD, no namespaces processing.
#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorbix::testing {

class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;  // values with references resolved
  std::vector<XmlElement> children;
  std::string text;  // the character data directly inside, references resolved

  // The attribute's value, or `fallback` when the element has none.
  std::string Attribute(const std::string& key, const std::string& fallback = "") const {
    const auto it = attributes.find(key);
    return it == attributes.end() ? fallback : it->second;
  }
};

// The root element of a well-formed document; throws XmlError, naming the byte offset, if the
// document is not well-formed.
XmlElement ParseXml(std::string_view document);

// Calls visit(element, parent) for every element below `root`, depth first, in document order.
template <typename Visit>
void VisitElements(const XmlElement& root, Visit&& visit) {
  for (const XmlElement& child : root.children) {
    visit(child, root);
    VisitElements(child, visit);
  }
}

}  // namespace quorbix::testing
