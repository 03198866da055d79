"""The ranked edges as a networkx graph and as the command line's edge list text."""
from . import _core
from .models import EDGE_COLUMNS, PAIR_COLUMNS


def to_networkx(edges):
    """The ranked edges as a networkx graph.

    Parameters
    ----------
    edges : DataFrame
        Ranked edges, as ``time_course`` and ``steady_state`` return them (regulator, target, strength, sign,
        score).

    Returns
    -------
    networkx.DiGraph
        An edge from regulator to target for each row, carrying strength, sign, score and rank (from 1); each
        node is marked ``regulator=True``, ``target=True`` or both.
    """
    import networkx
    graph = networkx.DiGraph()
    for rank, (regulator, target, strength, sign, score) in enumerate(
            edges[EDGE_COLUMNS].itertuples(index=False, name=None), start=1):
        graph.add_edge(regulator, target, strength=float(strength), sign=int(sign), score=float(score), rank=rank)
    for regulator in set(edges["regulator"]):
        graph.nodes[regulator]["regulator"] = True
    for target in set(edges["target"]):
        graph.nodes[target]["target"] = True
    return graph


def _field(name):
    return str(name).replace("\t", " ").replace("\r", " ").replace("\n", " ")


def edge_list_text(edges):
    """The edges as the command line writes its edge list.

    Parameters
    ----------
    edges : DataFrame
        Ranked edges, as ``time_course`` and ``steady_state`` return them.

    Returns
    -------
    str
        A header, then one tab-separated row per edge, each number the shortest text that reads back to it:
        regulator, target, strength, sign, score, then entry_ratio, stability and knockout where the frame has
        them. The programs write the same text for the same study.
    """
    columns = EDGE_COLUMNS + [name for name in PAIR_COLUMNS if name in edges.columns]
    lines = ["\t".join(columns)]
    text = _core.strength_text
    for regulator, target, strength, sign, *numbers in edges[columns].itertuples(index=False, name=None):
        sign_text = "+1" if sign > 0 else "-1" if sign < 0 else "0"
        fields = [_field(regulator), _field(target), text(strength), sign_text] + [text(v) for v in numbers]
        lines.append("\t".join(fields))
    return "\n".join(lines) + "\n"


# The edges a drawing holds when no `top` is given, as on the command line (--top).
DEFAULT_TOP = 100
# A node's marker, in points: its area for matplotlib and the diameter that follows.
_NODE_AREA = 900
_NODE_DIAMETER = _NODE_AREA ** 0.5 / 72  # inches
# The least distance between two nodes on paper, in node diameters.
_SPACING_DIAMETERS = 2.2


def drawn_edges(edges, top=DEFAULT_TOP, min_score=None):
    """The edges a drawing holds, as the command line's --top and --draw-min-score choose them: the first
    `top` rows with a strength (None or 0: all), of those only the ones whose ranking key (score, where the
    frame has one, else |strength|) is at least `min_score`."""
    drawn = edges[edges["strength"] != 0]  # a pair listed for its evidence alone is not drawn (no sign)
    if min_score is not None:
        drawn = drawn[_ranking_key(drawn) >= min_score]
    return drawn if not top else drawn.head(top)


def _ranking_key(edges):
    return edges["score"] if "score" in edges.columns else edges["strength"].abs()


def _spread(position, distance, rounds=300):
    """Pushes apart every pair of nodes closer than `distance`, half the shortfall each, until none is
    (or after `rounds`)."""
    import numpy as np
    names = list(position)
    points = np.array([position[name] for name in names], dtype=float)
    for _ in range(rounds):
        apart = points[:, None, :] - points[None, :, :]
        length = np.sqrt((apart ** 2).sum(axis=2))
        close = length < distance
        np.fill_diagonal(close, False)
        if not close.any():
            break
        # Two nodes on one spot part along a fixed direction.
        apart[close & (length == 0)] = (1e-6, 0.0)
        length[close & (length == 0)] = 1e-6
        share = np.divide(distance - length, 2 * length, out=np.zeros_like(length), where=close)
        points += (share[:, :, None] * apart).sum(axis=1)
    return {name: tuple(point) for name, point in zip(names, points)}


def _spacing(nodes):
    """The least distance between two nodes of a layout of `nodes` nodes in a square of side 2: a share of
    the distance they would have on a grid."""
    return 1.2 / max(1, nodes) ** 0.5


def _part_layout(part):
    """Kamada-Kawai's layout of one connected part (deterministic: it starts from a circle), scaled so
    that its nodes lie about as far apart as those of any other part: a side of about sqrt(nodes)."""
    import networkx
    import numpy as np
    if part.number_of_nodes() == 1:
        return {next(iter(part)): (0.0, 0.0)}
    position = networkx.kamada_kawai_layout(part)
    points = np.array(list(position.values()))
    points -= points.min(axis=0)
    points *= part.number_of_nodes() ** 0.5 / max(points.max(), 1e-9)
    return {name: tuple(point) for name, point in zip(position, points)}


def layout(graph):
    """Node positions of `graph`, no two nodes closer than _spacing: each connected part laid out on its
    own (_part_layout), the parts set in rows, the largest first, then the whole scaled into a square of
    side about 2 and any two nodes still too close pushed apart. The same graph gets the same layout."""
    import networkx
    if graph.number_of_nodes() == 0:
        return {}
    undirected = graph.to_undirected()
    parts = sorted((sorted(part) for part in networkx.connected_components(undirected)), key=lambda p: -len(p))
    row_width = 1.3 * graph.number_of_nodes() ** 0.5 + 1
    position, x, y, row_height = {}, 0.0, 0.0, 0.0
    for part in parts:
        shape = _part_layout(undirected.subgraph(part))
        width = max(px for px, _ in shape.values())
        height = max(py for _, py in shape.values())
        if x > 0 and x + width > row_width:
            x, y, row_height = 0.0, y - row_height - 1, 0.0
        for name, (px, py) in shape.items():
            position[name] = (x + px, y - py)
        x += width + 1
        row_height = max(row_height, height)
    side = max(max(abs(px) for px, _ in position.values()), max(abs(py) for _, py in position.values()), 1e-9)
    position = {name: (2 * px / side, 2 * py / side) for name, (px, py) in position.items()}
    return _spread(position, _spacing(graph.number_of_nodes()))


def draw(edges, ax=None, top=DEFAULT_TOP, min_score=None):
    """Draws the network with matplotlib as the command line's drawing does.

    One node per gene, regulators as boxes, red arrows for activation and blue bar heads for repression, the
    width from 1 to 5 in proportion to the ranking key (score, else ``|strength|``), a feedback loop as two
    arcs between its two nodes. The layout (``layout()``) is the same on every call; a pair listed without a
    strength (sign 0) is not drawn.

    Parameters
    ----------
    edges : DataFrame
        Ranked edges, as ``time_course`` and ``steady_state`` return them.
    ax : matplotlib Axes, default None
        The axes to draw on. None: a new figure, sized so that no two nodes overlap.
    top : int, default 100
        The first `top` edges are drawn (the command line's ``--top``). None or 0: every edge.
    min_score : float, default None
        Only edges whose ranking key is at least this are drawn (``--draw-min-score``). None: no such bound.

    Returns
    -------
    matplotlib.axes.Axes
        The axes drawn on.
    """
    import matplotlib.pyplot as plt
    import networkx
    shown = drawn_edges(edges, top, min_score)
    graph = networkx.DiGraph()
    for regulator, target, strength, key in zip(shown["regulator"], shown["target"], shown["strength"],
                                                _ranking_key(shown)):
        graph.add_edge(regulator, target, strength=float(strength), key=float(key))
    position = layout(graph)
    if ax is None:
        xs = [x for x, _ in position.values()] or [0.0]
        ys = [y for _, y in position.values()] or [0.0]
        inches = _NODE_DIAMETER * _SPACING_DIAMETERS / _spacing(graph.number_of_nodes())  # per layout unit
        margin = 0.6 / inches
        figure = plt.figure(figsize=((max(xs) - min(xs) + 2 * margin) * inches,
                                     (max(ys) - min(ys) + 2 * margin) * inches))
        ax = figure.add_axes((0, 0, 1, 1))
        ax.set_xlim(min(xs) - margin, max(xs) + margin)
        ax.set_ylim(min(ys) - margin, max(ys) + margin)
    keys = [d["key"] for _, _, d in graph.edges(data=True)]
    highest = max(keys, default=1.0)
    floor = min(0.0, min(keys, default=0.0))
    regulators = set(shown["regulator"])
    drawn_regulators = [n for n in graph if n in regulators]
    drawn_targets = [n for n in graph if n not in regulators]
    for shape, chosen in (("s", drawn_regulators), ("o", drawn_targets)):
        networkx.draw_networkx_nodes(graph, position, ax=ax, nodelist=chosen, node_shape=shape, node_size=_NODE_AREA,
                                     node_color="#f1e3c6" if shape == "s" else "white", edgecolors="black")
    networkx.draw_networkx_labels(graph, position, ax=ax, font_size=8)
    for positive, colour, head in ((True, "tab:red", "-|>"), (False, "tab:blue", "-[")):
        chosen = [(a, b) for a, b, d in graph.edges(data=True) if (d["strength"] > 0) == positive]
        widths = [1 + 4 * ((graph.edges[e]["key"] - floor) / (highest - floor) if highest > floor else 1.0)
                  for e in chosen]
        # Arcs, so that a -> b and b -> a bend to either side instead of lying on one line.
        networkx.draw_networkx_edges(graph, position, ax=ax, edgelist=chosen, edge_color=colour, arrowstyle=head,
                                     width=widths, node_size=_NODE_AREA, connectionstyle="arc3,rad=0.15",
                                     arrows=True)
    ax.set_axis_off()
    return ax
