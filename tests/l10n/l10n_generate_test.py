#!/usr/bin/env python3
"""The language-file check of the build: every fault stops the build with a
line naming the file and the key."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(__file__), "..", "..", "zuvi_driver", "cmake", "l10n_generate.py")
LANGUAGES = ["en", "es"]
ENGLISH = [("@@locale", "en"), ("cancel", "Cancel"), ("space", "need {need}, {left} left"),
           ("update", "{} {} is available")]


def members_json(members):
    body = ",\n".join("  %s: %s" % (json.dumps(k), json.dumps(v, ensure_ascii=False)) for k, v in members)
    return "{\n" + body + "\n}\n"


class LanguageFileCheck(unittest.TestCase):
    def run_generator(self, spanish):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "app_en.json"), "w", encoding="utf-8") as f:
                f.write(members_json(ENGLISH))
            if spanish is not None:
                with open(os.path.join(folder, "app_es.json"), "wb") as f:
                    f.write(spanish if isinstance(spanish, bytes) else spanish.encode("utf-8"))
            out = os.path.join(folder, "out")
            run = subprocess.run([sys.executable, GENERATOR, "--translations", folder, "--output", out,
                                  "--languages"] + LANGUAGES, capture_output=True, text=True)
            generated = {}
            if os.path.isdir(os.path.join(out, "l10n")):
                for name in os.listdir(os.path.join(out, "l10n")):
                    with open(os.path.join(out, "l10n", name), encoding="utf-8") as f:
                        generated[name] = f.read()
            return run, generated

    def test_faults_name_file_and_key(self):
        good = [("@@locale", "es"), ("cancel", "cancelar"), ("space", "necesita {need}, queda {left}"),
                ("update", "{} {} disponible.")]

        def replaced(key, value):
            return members_json([(k, value if k == key else v) for k, v in good])

        cases = [
            (members_json([m for m in good if m[0] != "cancel"]), "app_es.json: key cancel: is missing"),
            (members_json(good + [("extra", "x")]), "app_es.json: key extra: is not a key of app_en.json"),
            (members_json(good + [("cancel", "otra vez")]), "app_es.json: key cancel: stands twice"),
            (replaced("cancel", ""), "app_es.json: key cancel: the text is empty"),
            (replaced("cancel", "  "), "app_es.json: key cancel: the text is empty"),
            (replaced("cancel", 5), "app_es.json: key cancel: the text must be a JSON string"),
            (replaced("space", "necesita {nead}, queda {left}"), "app_es.json: key space: placeholders"),
            (replaced("space", "necesita {need}"), "app_es.json: key space: placeholders"),
            (replaced("cancel", "{error}"), "app_es.json: key cancel: placeholders"),
            (replaced("update", "{} disponible."), 'app_es.json: key update: holds 1 "{}" marks'),
            (replaced("@@locale", "en"), 'app_es.json: key @@locale: must be "es"'),
            (members_json(good[1:] + good[:1]), 'app_es.json: must begin with "@@locale"'),
            ('{"@@locale": "es", "cancel": }', "app_es.json: is not valid JSON"),
            ('["cancel"]', "app_es.json: must hold one JSON object"),
            (b'{"@@locale": "es", "cancel": "caf\xe9"}', "app_es.json: is not valid UTF-8"),
            (None, "app_es.json: cannot be read"),
        ]
        for content, message in cases:
            with self.subTest(message=message):
                run, generated = self.run_generator(content)
                self.assertEqual(run.returncode, 1)
                self.assertIn(message, run.stderr)
                self.assertEqual(generated, {}, "nothing is generated")

    def test_each_language_keeps_its_own_order_of_pieces(self):
        run, generated = self.run_generator(members_json(
            [("@@locale", "es"), ("cancel", "cancelar \"ya\"\n"), ("space", "queda {left} de {need}?"),
             ("update", "{} {} disponible.")]))
        self.assertEqual(run.returncode, 0, run.stderr)
        english = generated["app_localizations_en.cpp"]
        spanish = generated["app_localizations_es.cpp"]
        self.assertIn("space(const QString& left, const QString& need) const", english)
        self.assertIn('QString(QStringLiteral(u"need ") + need + QStringLiteral(u", ") + left + '
                      'QStringLiteral(u" left"))', english)
        self.assertIn('QString(QStringLiteral(u"queda ") + left + QStringLiteral(u" de ") + need + '
                      'QStringLiteral(u"\\?"))', spanish)
        self.assertIn('QStringLiteral(u"cancelar \\"ya\\"\\n")', spanish)
        self.assertIn('QStringLiteral(u"{} {} disponible.")', spanish)


if __name__ == "__main__":
    unittest.main()
