<?xml version="1.0" encoding="UTF-8"?>
<!-- The users who hold cases offline, case by case. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8" indent="yes"/>
<xsl:template match="/CASES">
<html><head><meta charset="UTF-8"/><title>Offline Users Report</title><style>body{font-family:sans-serif;font-size:10pt;margin:12px}h1{font-size:14pt}h2{font-size:11pt;margin:14px 0 4px}table{border-collapse:collapse;width:100%}th,td{border:1px solid #999;padding:2px 6px;text-align:left;vertical-align:top}th{background:#e4e4e4}ul{margin:2px 0 8px 18px;padding:0}</style></head>
<body>
<h1>Offline Users</h1>
<xsl:for-each select="CASE">
<h2><xsl:value-of select="CASENAME"/></h2>
<table><tr><th>User name</th><th>First name</th><th>Last name</th><th>Offline since</th></tr>
<xsl:for-each select="User"><tr><td><xsl:value-of select="UserName"/></td><td><xsl:value-of select="First"/></td><td><xsl:value-of select="Last"/></td><td><xsl:value-of select="Date"/></td></tr></xsl:for-each>
</table>
</xsl:for-each>
</body></html>
</xsl:template>
</xsl:stylesheet>
