// A node of a parsed SQL statement. One interface for all nine node classes: callers branch on the
// data type and the non-terminal kind, and an operation a class does not support throws.
#pragma once

#include "sqlengine/PSTypes.h"
#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <string_view>

namespace Orvane::SQLEngine
{
class IParseTreeVisitor;
class PSNodeIterator;
class PSNodeStore;
class PSNonTerminalParseNode;

class PSParseNode
{
public:
    PSParseNode(const PSParseNode&) = delete;
    PSParseNode& operator=(const PSParseNode&) = delete;
    virtual ~PSParseNode() = default;

    virtual PSDataType GetDataType() const = 0;
    virtual void Accept(IParseTreeVisitor& visitor) = 0;
    virtual PSParseNode* AddChild(PSParseNode* node);
    virtual PSParseNode* AddChildren(PSParseNode* node);
    virtual std::uint32_t GetChildCount() const;
    virtual PSParseNode* GetChild(std::uint32_t index) const;
    virtual void SetChild(std::uint32_t index, PSParseNode* node);
    virtual PSParseNode* TakeChild(std::uint32_t index);
    virtual PSFlagType GetFlagValue() const;
    virtual PSIntervalType GetIntervalDataType() const;
    virtual PSLiteralType GetLiteralType() const;
    // A text describing the node for diagnostics.
    virtual Support::orvane_wstring ToString() const;
    virtual PSNonTerminalType GetNonTerminalType() const;
    // Valid while the node lives.
    virtual const Support::orvane_wstring& GetStringValue() const;
    virtual void SetStringValue(const Support::orvane_wstring& value);
    // The string value as code units, without making a wide string of it; valid while the node
    // lives and its value is not set anew.
    virtual std::u16string_view GetStringView() const;
    virtual PSNonTerminalParseNode* GetAsNonTerminalParseNode();

    // A copy of this node alone, without children, made in the store; each class copies its own
    // fields.
    virtual PSParseNode* CloneNode(PSNodeStore& store) const = 0;

    // A copy of the subtree below this node, every node of it made in the store (a non-terminal
    // does not own its children). Returns the copy's root.
    PSParseNode* Clone(PSNodeStore& store) const;

    PSNodeIterator GetChildren();

    // How deep the SQL generator nests below this node (1 for a leaf), as the builder measured it.
    virtual std::uint32_t GetNestingDepth() const { return 1; }

protected:
    PSParseNode() = default;

    // The base text as stored, for ToString and copies.
    const Support::orvane_wstring& GetBaseText() const;
    void CopyBaseText(const PSParseNode& source);
    bool HasBaseText() const { return m_hasText; }
    // For a class that keeps its value as code units in the node store: the base text made from
    // them on first request, unless a value was stored since.
    const Support::orvane_wstring& GetBaseTextOf(std::u16string_view storedValue) const;

private:
    // The base text is empty until a class stores a value; a null string here stands for that
    // empty text, so that a node without text costs no allocation. It may be made on first
    // request from a value held elsewhere (a tree is read by one thread).
    mutable Support::orvane_wstring m_text;
    mutable bool m_hasText = false;
};

// Walks the children of a node. The count is asked anew at each step, so children appended during
// the walk are visited.
class PSNodeIterator
{
public:
    explicit PSNodeIterator(PSParseNode* node);

    bool HasMore() const;
    PSParseNode* GetNext();

private:
    PSParseNode* m_node;
    std::int32_t m_position = 0;
};
} // namespace Orvane::SQLEngine
