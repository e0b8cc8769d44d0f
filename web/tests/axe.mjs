// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// axe-core's audit of the page as it is now: one line for each rule broken, with the
// elements that break it; none for a page without violations.
import { createRequire } from 'node:module';

const kAxe = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

export async function Violations(driver) {
  if (!(await driver.page.evaluate(() => 'axe' in window))) await driver.page.addScriptTag({ path: kAxe });
  const result = await driver.page.evaluate(() => window.axe.run(document));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}
