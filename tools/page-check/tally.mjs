// The checkers' record of their checks: one line per check ("ok", or "FAIL" with at most 20 of
// its failures), then "N passed, N failed" and the exit status, 1 when a check failed.
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";

export function startTally(label) {
  const prefix = label ? `${label}: ` : "";
  let passed = 0;
  let failed = 0;
  return {
    record(name, failures) {
      if (failures.length === 0) {
        passed += 1;
        console.log(`ok    ${prefix}${name}`);
      } else {
        failed += 1;
        console.log(`FAIL  ${prefix}${name}`);
        for (const failure of failures.slice(0, 20)) console.log(`        ${failure}`);
        if (failures.length > 20) console.log(`        and ${failures.length - 20} more`);
      }
    },
    finish() {
      console.log(`${passed} passed, ${failed} failed`);
      process.exit(failed > 0 ? 1 : 0);
    },
  };
}

// axe-core's script, to be evaluated in a page.
export const axeSource = readFileSync(
  createRequire(import.meta.url).resolve("axe-core/axe.min.js"),
  "utf8",
);
