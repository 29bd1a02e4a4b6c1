/*
 * Keeps the tree as one flat list in which nodes refer to each other by index, with the root at 0.
 * Nodes are only appended, so an index stays valid for the life of the tree. Changes to the grants
 * set the flags first and then recompute the folders from the root.
 */
#include "admin/GrantTree.h"

GrantTree::GrantTree(const QString &rootText) { nodes_.append(Node{rootText, 0, false, -1, {}}); }

int GrantTree::addChild(int parent, const QString &text, int id) {
    nodes_.append(Node{text, id, false, parent, {}});
    const int index = int(nodes_.size()) - 1;
    nodes_[parent].children.append(index);
    return index;
}

// "A\B\C" with id 5 finds or creates folder A, then B inside it, and adds leaf C with id 5.
// Folders are matched by exact, case-sensitive text. The id must not be 0, since 0 marks a folder.
int GrantTree::addPath(const QString &path, int id) {
    int parent = Root;
    QString rest = path;
    for (qsizetype slash = rest.indexOf('\\'); slash >= 0; slash = rest.indexOf('\\')) {
        const QString folderName = rest.left(slash).trimmed();
        int folder = -1;
        for (int child : std::as_const(nodes_[parent].children))
            if (!nodes_[child].isLeaf() && nodes_[child].text == folderName) {
                folder = child;
                break;
            }
        parent = folder >= 0 ? folder : addChild(parent, folderName, 0);
        rest = rest.mid(slash + 1).trimmed();
    }
    return addChild(parent, rest, id);
}

void GrantTree::setGrantedIds(const QSet<int> &ids) {
    for (Node &n : nodes_)
        if (n.isLeaf())
            n.granted = ids.contains(n.id);
    recompute(Root);
}

void GrantTree::toggle(int node) {
    // A partly granted folder has granted false, so toggling it grants everything below; a second
    // toggle revokes everything.
    setState(node, !nodes_[node].granted);
    recompute(Root);
}

void GrantTree::setState(int node, bool granted) {
    nodes_[node].granted = granted;
    for (int child : std::as_const(nodes_[node].children))
        setState(child, granted);
}

// From the bottom up: a folder with children is granted when all of them are.
bool GrantTree::recompute(int node) {
    Node &n = nodes_[node];
    if (n.children.isEmpty())
        return n.granted;
    bool all = true;
    for (int child : std::as_const(n.children))
        all = recompute(child) && all;
    nodes_[node].granted = all;
    return all;
}

QList<int> GrantTree::leafIds(bool granted) const {
    QList<int> ids;
    for (const Node &n : nodes_)
        if (n.isLeaf() && n.granted == granted)
            ids.append(n.id);
    return ids;
}
