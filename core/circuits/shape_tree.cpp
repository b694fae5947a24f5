/*
 * Parses a shape pattern by recursive descent, then walks the resulting tree to count or evaluate
 * its parts. The reader alternates between groups and members, moving one shared position forward
 * through the text, and the first mismatch ends the whole read with nothing. The letters are
 * counted once the tree is complete, because the grammar alone accepts repeated or skipped ones.
 */
#include "core/circuits/shape_tree.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace brelune {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<ShapeNode> Whole() {
    std::optional<ShapeNode> node = Group();
    SkipSpaces();
    // Group also stops at a ')' that nothing opened, so "A)" is refused here by the text left
    // over.
    if (!node || at_ != text_.size()) return std::nullopt;
    return node;
  }

 private:
  static constexpr int kDepthLimit = 64;  // far beyond any shape, short of a deep stack

  void SkipSpaces() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }

  std::optional<ShapeNode> Member() {
    SkipSpaces();
    if (at_ >= text_.size()) return std::nullopt;
    const char c = text_[at_];
    if (c == '(') {
      // A failed read leaves depth_ raised, which is harmless because the failure passes up
      // through all callers.
      if (++depth_ > kDepthLimit) return std::nullopt;
      ++at_;
      std::optional<ShapeNode> inner = Group();
      SkipSpaces();
      if (!inner || at_ >= text_.size() || text_[at_] != ')') return std::nullopt;
      ++at_;
      --depth_;
      return inner;
    }
    if (c < 'A' || c > 'Z') return std::nullopt;
    ++at_;
    ShapeNode leaf;
    leaf.letter = c - 'A';
    return leaf;
  }

  std::optional<ShapeNode> Group() {
    ShapeNode group;
    std::optional<bool> series;
    for (;;) {
      std::optional<ShapeNode> member = Member();
      if (!member) return std::nullopt;
      group.members.push_back(std::move(*member));
      SkipSpaces();
      // The ')' is left unread for the Member call that opened the group.
      if (at_ >= text_.size() || text_[at_] == ')') break;
      bool plus = false;
      if (text_[at_] == '+') {
        plus = true;
        ++at_;
      } else if (text_.substr(at_, 2) == "//") {
        at_ += 2;
      } else {
        return std::nullopt;
      }
      // The first sign fixes the group's kind: "A + B // C" fails at the "//", while "A + (B //
      // C)" reads the inner pair in a Group call of its own.
      if (series && *series != plus) return std::nullopt;
      series = plus;
    }
    // A lone member replaces its group, so "((A))" becomes a plain leaf. Past this line at least
    // one sign was read, so `series` holds a value.
    if (group.members.size() == 1) return std::move(group.members.front());
    group.series = *series;
    return group;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int depth_ = 0;
};

void Letters(const ShapeNode& node, std::vector<int>& seen) {
  if (node.letter >= 0) {
    ++seen[static_cast<std::size_t>(node.letter)];
    return;
  }
  for (const ShapeNode& member : node.members) Letters(member, seen);
}

}  // namespace

std::optional<ShapeNode> ReadShape(std::string_view pattern) {
  std::optional<ShapeNode> tree = Reader(pattern).Whole();
  if (!tree) return std::nullopt;
  std::vector<int> seen(26, 0);
  Letters(*tree, seen);
  std::size_t used = 0;
  while (used < seen.size() && seen[used] == 1) ++used;
  // "A + C" stops the run at B and is refused for C's count; "A + A" stops it at once and is
  // refused for the count of 2.
  for (std::size_t i = used; i < seen.size(); ++i) {
    if (seen[i] != 0) return std::nullopt;
  }
  return tree;
}

int PartCount(const ShapeNode& node) {
  if (node.letter >= 0) return 1;
  int count = 0;
  for (const ShapeNode& member : node.members) count += PartCount(member);
  return count;
}

std::optional<ExactRational> ShapeValue(const ShapeNode& node, std::span<const ExactRational> parts,
                                        bool capacitors) {
  if (node.letter >= 0) return parts[static_cast<std::size_t>(node.letter)];
  std::vector<ExactRational> members;
  members.reserve(node.members.size());
  for (const ShapeNode& member : node.members) {
    std::optional<ExactRational> value = ShapeValue(member, parts, capacitors);
    if (!value) return std::nullopt;
    members.push_back(std::move(*value));
  }
  // Capacitors in parallel add as resistors in series do.
  if (node.series != capacitors) return SeriesValue(members);
  return ParallelValue(members);
}

}  // namespace brelune
