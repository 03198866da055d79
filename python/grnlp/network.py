"""The ranked edges as a networkx graph and as the command line's edge list text."""
from . import _core
from .models import EDGE_COLUMNS, PAIR_COLUMNS


def to_networkx(edges):
    """A networkx.DiGraph from regulator to target, each edge carrying strength, sign and score (and
    its rank, from 1); nodes carry role 'regulator', 'target' or both."""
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
    """The edges as the command line writes its edge list: a header, then one tab-separated row per edge,
    each number the shortest text that reads back to it; the further columns (entry_ratio, stability,
    knockout) where the frame has them."""
    columns = EDGE_COLUMNS + [name for name in PAIR_COLUMNS if name in edges.columns]
    lines = ["\t".join(columns)]
    text = _core.strength_text
    for regulator, target, strength, sign, *numbers in edges[columns].itertuples(index=False, name=None):
        sign_text = "+1" if sign > 0 else "-1" if sign < 0 else "0"
        fields = [_field(regulator), _field(target), text(strength), sign_text] + [text(v) for v in numbers]
        lines.append("\t".join(fields))
    return "\n".join(lines) + "\n"


def draw(edges, ax=None, top=None):
    """Draws the network with matplotlib as the command line's drawing does: regulators in one column,
    targets in the next, red arrows for activation and blue for repression, the width from 1 to 5 in
    proportion to |strength|. `top`: only the first `top` edges. Returns the matplotlib Axes."""
    import matplotlib.pyplot as plt
    import networkx
    drawn = edges[edges["strength"] != 0]  # a pair listed for its evidence alone is not drawn (no sign)
    shown = drawn if top is None else drawn.head(top)
    graph = networkx.DiGraph()
    regulators = list(dict.fromkeys(shown["regulator"]))
    targets = list(dict.fromkeys(shown["target"]))
    position = {}
    for k, name in enumerate(regulators):
        position[("regulator", name)] = (0.0, -k)
    for k, name in enumerate(targets):
        position[("target", name)] = (1.0, -k * max(1, len(regulators) - 1) / max(1, len(targets) - 1))
    for regulator, target, strength in shown[["regulator", "target", "strength"]].itertuples(index=False):
        graph.add_edge(("regulator", regulator), ("target", target), strength=strength)
    if ax is None:
        _, ax = plt.subplots(figsize=(6, max(3, 0.35 * max(len(regulators), len(targets)))))
    largest = max((abs(s) for s in shown["strength"]), default=1.0) or 1.0
    networkx.draw_networkx_nodes(graph, position, ax=ax, node_color="white", edgecolors="black", node_size=600)
    networkx.draw_networkx_labels(graph, position, ax=ax, labels={node: node[1] for node in graph.nodes},
                                  font_size=8)
    for positive, colour, head in ((True, "tab:red", "-|>"), (False, "tab:blue", "-[")):
        chosen = [(a, b) for a, b, d in graph.edges(data=True) if (d["strength"] > 0) == positive]
        networkx.draw_networkx_edges(graph, position, ax=ax, edgelist=chosen, edge_color=colour, arrowstyle=head,
                                     width=[1 + 4 * abs(graph.edges[e]["strength"]) / largest for e in chosen],
                                     node_size=600)
    ax.set_axis_off()
    return ax
