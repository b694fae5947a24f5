#pragma once

// A network shape's pattern ("A + (B // C)") read again as a tree of letters and groups,
// apart from the program's own reading: what the brute-force checks and the plain walk
// of the benchmark evaluate.

#include <cstddef>
#include <string_view>
#include <vector>

namespace brelune::pattern_tree {

struct Tree {
  int letter = -1;  // 0 for A ...; -1 for a group
  bool series = true;
  std::vector<Tree> members;
};

Tree ReadGroup(std::string_view text, std::size_t& at);

inline Tree ReadMember(std::string_view text, std::size_t& at) {
  while (text[at] == ' ') ++at;
  if (text[at] == '(') {
    ++at;
    Tree t = ReadGroup(text, at);
    ++at;
    return t;
  }
  Tree leaf;
  leaf.letter = text[at++] - 'A';
  return leaf;
}

inline Tree ReadGroup(std::string_view text, std::size_t& at) {
  Tree group;
  for (;;) {
    group.members.push_back(ReadMember(text, at));
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size() || text[at] == ')') break;
    group.series = text[at] == '+';
    at += group.series ? 1 : 2;
  }
  return group.members.size() == 1 ? group.members[0] : group;
}

inline Tree Read(std::string_view pattern) {
  std::size_t at = 0;
  return ReadGroup(pattern, at);
}

}  // namespace brelune::pattern_tree
