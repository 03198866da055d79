"""Writes a program's man page (roff, section 1) from its own --help and --version texts.
Usage: help_to_man.py PROGRAM OUTPUT [SUBCOMMAND]

With a SUBCOMMAND the page is the subcommand's, from `PROGRAM SUBCOMMAND --help`, named PROGRAM-SUBCOMMAND.

The help text has the command-line parser's layout: a head of "Usage:" lines and description paragraphs, then
sections, each a title line ending in ':' at the left margin over lines indented by two spaces. Within a section an
entry is a term (an option and its argument, a file, a status) with its description starting at the section's
description column, or on the lines below at that column when the term reaches it; other lines are free text.
Options, Positionals, Files and Exit status become the page's OPTIONS, ARGUMENTS, FILES and EXIT STATUS; any other
section is a subsection of the one before it. The NAME line is the description's first clause; the footer is the
--version text."""
import collections
import pathlib
import re
import subprocess
import sys

SECTIONS = {"Options": "OPTIONS", "Positionals": "ARGUMENTS", "Files": "FILES", "Exit status": "EXIT STATUS"}
# A term, then a gap of two or more spaces before its description.
TERM_GAP = re.compile(r"^  (\S(?:\S| (?=\S))*) {2,}(?=\S)")
# A term that fills the column up to a single space: an option and at most one argument.
OPTION_TERM = re.compile(r"^--?[\w-]+(?:,--?[\w-]+)*(?: (?:[A-Z][A-Z_]*|\S*\[\S*))?$")


def run(program, *arguments):
    done = subprocess.run([program, *arguments], capture_output=True, text=True, check=True)
    return done.stdout.rstrip("\n").splitlines()


def roff_text(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def roff_term(term):
    """Option names in bold and their arguments in italics; any other term in bold."""
    if not term.startswith("-"):
        return f"\\fB{roff_text(term)}\\fR"
    words = []
    for word in term.split(" "):
        font = "B" if word.startswith("-") else "I" if re.search(r"[A-Z\[]", word) else "R"
        words.append(f"\\f{font}{roff_text(word)}\\fR")
    return " ".join(words)


def split_help(lines):
    """The head's lines and the sections as (title, lines); a blank line ends a section."""
    head, sections, current = [], [], None
    for index, line in enumerate(lines):
        following = lines[index + 1] if index + 1 < len(lines) else ""
        if re.fullmatch(r"\S.*:", line) and following.startswith("  "):
            current = (line[:-1], [])
            sections.append(current)
        elif current is not None and line.strip():
            current[1].append(line)
        else:
            current = None
            head.append(line)
    return head, sections


def description_column(lines):
    starts = [match.end() for match in map(TERM_GAP.match, lines) if match]
    return collections.Counter(starts).most_common(1)[0][0] if starts else None


def section_items(lines):
    """The section's lines as ("entry", term, text lines) and ("text", None, text lines), in order."""
    column = description_column(lines)
    items = []
    for index, line in enumerate(lines):
        following = lines[index + 1] if index + 1 < len(lines) else ""
        if column and items and not line[:column].strip():
            items[-1][2].append(line.strip())
            continue
        term = line[2:column].strip() if column and len(line) > column and line[column - 1] == " " else ""
        if term and line[column] != " " and (line[column - 2] == " " or OPTION_TERM.match(term)):
            items.append(("entry", term, [line[column:].strip()]))
        elif column and not TERM_GAP.match(line) and following.strip() and not following[:column].strip():
            items.append(("entry", line.strip(), []))
        elif items and items[-1][0] == "text":
            items[-1][2].append(line.strip())
        else:
            items.append(("text", None, [line.strip()]))
    return items


def head_parts(program, head):
    """The synopsis lines and the description paragraphs of the help's head."""
    synopsis, paragraphs, paragraph = [], [], []
    for line in head:
        if line.startswith("Usage: ") or (synopsis and line.startswith(" ") and line.strip().startswith(program)):
            synopsis.append(line.split(":", 1)[1].strip() if line.startswith("Usage: ") else line.strip())
        elif line.strip():
            paragraph.append(line.strip())
        elif paragraph:
            paragraphs.append(paragraph)
            paragraph = []
    if paragraph:
        paragraphs.append(paragraph)
    return synopsis, paragraphs


def summary(program, paragraphs):
    """The description's first clause without the program's name: the NAME line's text."""
    text = " ".join(paragraphs[0]) if paragraphs else program
    text = text[len(program) + 1:] if text.startswith(program + " ") else text
    return re.split(r"[:.;]( |$)", text, maxsplit=1)[0]


def man_page(program, help_lines, version, name=None):
    """The page of `program` (the command as the help writes it: "grnlp infer"), named `name` ("grnlp-infer")."""
    name = name or program
    head, sections = split_help(help_lines)
    synopsis, paragraphs = head_parts(program, head)
    page = [f'.TH {name.upper()} 1 "" "{roff_text(version)}" "User Commands"',
            ".SH NAME", f"{name} \\- {roff_text(summary(program, paragraphs))}", ".SH SYNOPSIS", ".nf"]
    for line in synopsis:
        rest = line[len(program):] if line.startswith(program) else " " + line
        page.append(f"\\fB{program}\\fR{roff_text(rest)}")
    page += [".fi", ".SH DESCRIPTION"]
    for paragraph in paragraphs:
        page += [".PP"] + [roff_text(line) for line in paragraph]
    for title, lines in sections:
        page.append(f'.SH {SECTIONS[title]}' if title in SECTIONS else f'.SS "{roff_text(title)}"')
        for kind, term, text in section_items(lines):
            page += [".TP", roff_term(term)] if kind == "entry" else [".PP"]
            page += [roff_text(line) for line in text]
    return "\n".join(page) + "\n"


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: help_to_man.py PROGRAM OUTPUT [SUBCOMMAND]")
    program = sys.argv[1]
    name = pathlib.Path(program).name
    version = " ".join(run(program, "--version"))
    if len(sys.argv) == 4:
        subcommand = sys.argv[3]
        page = man_page(f"{name} {subcommand}", run(program, subcommand, "--help"), version, f"{name}-{subcommand}")
    else:
        page = man_page(name, run(program, "--help"), version)
    output = pathlib.Path(sys.argv[2])
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text(page)


if __name__ == "__main__":
    main()
