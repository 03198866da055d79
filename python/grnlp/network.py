"""The ranked edges as a networkx graph and as the command line's edge list text."""
from . import _core
from .models import EDGE_COLUMNS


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
    each number the shortest text that reads back to it."""
    lines = ["\t".join(EDGE_COLUMNS)]
    for regulator, target, strength, sign, score in edges[EDGE_COLUMNS].itertuples(index=False, name=None):
        lines.append("\t".join((_field(regulator), _field(target), _core.strength_text(strength),
                                "+1" if sign > 0 else "-1", _core.strength_text(score))))
    return "\n".join(lines) + "\n"
