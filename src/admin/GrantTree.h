#pragma once

#include <QList>
#include <QSet>
#include <QString>

// The report or trend tree of the user editor: leaves carry an id, folders come from the
// "\"-separated leading parts of the names (placed as AddTreePath places them). A folder with
// children is granted exactly when all its children are.
class GrantTree {
  public:
    struct Node {
        QString text;
        int id = 0; // 0: a folder
        bool granted = false;
        int parent = -1;
        QList<int> children;
        bool isLeaf() const { return id != 0; }
    };

    explicit GrantTree(const QString &rootText);

    static constexpr int Root = 0;

    // Returns the index of the new leaf.
    int addPath(const QString &path, int id);
    // Grants exactly the leaves whose ids are listed, then recomputes the folders.
    void setGrantedIds(const QSet<int> &ids);
    // Toggles a node, gives all its descendants the same state, recomputes the folders.
    void toggle(int node);

    int count() const { return int(nodes_.size()); }
    const Node &node(int index) const { return nodes_.at(index); }
    QList<int> leafIds(bool granted) const;

  private:
    int addChild(int parent, const QString &text, int id);
    void setState(int node, bool granted);
    bool recompute(int node);

    QList<Node> nodes_;
};
