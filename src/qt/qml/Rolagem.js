.pragma library

// Scrolls `vista` (a Flickable, or a list or grid of rows) just enough to show all of `item`,
// one of its children, with `margem` pixels clear at either edge, never past the content's ends.
// In a list a row's place by index is only estimated until it is made, and a scroll can lay the
// rows out again, moving this one: it is looked at again until it holds still.
function mostrar(vista, item, margem) {
    for (var tentativa = 0; tentativa < 4; ++tentativa) {
        var p = item.mapToItem(vista.contentItem, 0, 0)
        var topo = vista.originY, fim = vista.originY + vista.contentHeight - vista.height
        if (p.y < vista.contentY + margem)
            vista.contentY = Math.max(topo, p.y - margem)
        else if (p.y + item.height > vista.contentY + vista.height - margem)
            vista.contentY = Math.min(fim, p.y + item.height - vista.height + margem)
        else
            return
    }
}
